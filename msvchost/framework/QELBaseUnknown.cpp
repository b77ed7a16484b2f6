/*
 * Gives host objects their base behaviour: identity, reference counting, class questions and the
 * refusal of automation calls. The constructor enters each object in ObjectTable and the
 * destructor takes it out; AddRef and Release keep the count there, and Release deletes the object
 * when the count reaches zero. Class questions go through GetMetaObject, so the answer depends on
 * the meta class it gives.
 */
#include "QELBaseUnknown.h"

#include "QELMetaClass.h"
#include "QELPathElement.h"
#include "framework/Allocation.h"
#include "framework/Model.h"
#include "framework/ObjectTable.h"
#include "framework/Violations.h"

using msvchost::ObjectTable;

namespace {
// One-shot switch, set through Allocation::FailNext and cleared by the first operator new that
// sees it, so that a single allocation fails.
bool FailNextAllocation = false;
}  // namespace

void msvchost::Allocation::FailNext(bool fail) { FailNextAllocation = fail; }

QELBaseUnknown::QELBaseUnknown() : implementation_(this) { ObjectTable::Register(this); }

QELBaseUnknown::~QELBaseUnknown() { ObjectTable::Unregister(this); }

// Since this is noexcept, a null result makes the new expression skip the constructor and yield
// null, so a failed object never reaches ObjectTable.
void* QELBaseUnknown::operator new(std::size_t size) noexcept {
  if (FailNextAllocation) {
    FailNextAllocation = false;
    return nullptr;
  }
  return ::operator new(size);
}

void QELBaseUnknown::operator delete(void* memory) noexcept { ::operator delete(memory); }

HRESULT QELBaseUnknown::QueryInterface(const GUID& /*interfaceId*/, void** object) {
  if (object != nullptr) {
    *object = nullptr;
  }
  return E_NOINTERFACE;
}

unsigned long QELBaseUnknown::AddRef() {
  const long count = ObjectTable::AddReference(this);
  if (count < 0) {
    msvchost::Violations::Report("AddRef on an object that is not live");
    return 0;
  }
  return static_cast<unsigned long>(count);
}

unsigned long QELBaseUnknown::Release() {
  const long count = ObjectTable::RemoveReference(this);
  if (count < 0) {
    msvchost::Violations::Report("Release on an object that is not live");
    return 0;
  }
  if (count == 0) {
    // Nothing may touch the members after this; the return below uses only the local count.
    delete this;
  }
  return static_cast<unsigned long>(count);
}

HRESULT QELBaseUnknown::GetTypeInfoCount(unsigned int* count) {
  if (count != nullptr) {
    *count = 0;
  }
  return S_OK;
}

HRESULT QELBaseUnknown::GetTypeInfo(unsigned int /*index*/, LCID /*locale*/, ITypeInfo** typeInfo) {
  if (typeInfo != nullptr) {
    *typeInfo = nullptr;
  }
  return E_NOTIMPL;
}

HRESULT QELBaseUnknown::GetIDsOfNames(const GUID& /*interfaceId*/, OLECHAR** /*names*/,
                                      unsigned int /*count*/, LCID /*locale*/,
                                      DISPID* /*dispatchIds*/) {
  return E_NOTIMPL;
}

HRESULT QELBaseUnknown::Invoke(DISPID /*dispatchId*/, const GUID& /*interfaceId*/, LCID /*locale*/,
                               unsigned short /*flags*/, DISPPARAMS* /*parameters*/,
                               VARIANT* /*result*/, EXCEPINFO* /*exceptionInfo*/,
                               unsigned int* /*argumentError*/) {
  return E_NOTIMPL;
}

// The out pointer is cleared before the class test, so a refused caller is left with null. Success
// adds a reference that the caller must Release.
HRESULT QELBaseUnknown::QueryInterface(const char* interfaceName, void** object) {
  if (object == nullptr) {
    return E_POINTER;
  }
  *object = nullptr;
  if (IsAKindOf(interfaceName) == 0) {
    return E_NOINTERFACE;
  }
  *object = this;
  AddRef();
  return S_OK;
}

QELMetaClass* QELBaseUnknown::GetMetaObject() const { return QELBaseUnknown::MetaObject(); }

const char* QELBaseUnknown::GetMetaName() const { return GetMetaObject()->GetMetaName(); }

int QELBaseUnknown::IsAKindOf(const char* className) const {
  return GetMetaObject()->IsAKindOf(className);
}

QELBaseUnknown* QELBaseUnknown::GetImpl() { return implementation_; }

// Null makes the object its own implementation again, so a null pointer is never stored here. No
// reference is taken on the implementation.
void QELBaseUnknown::SetImpl(QELBaseUnknown* implementation) {
  implementation_ = implementation == nullptr ? this : implementation;
}

int QELBaseUnknown::IsNull() const { return 0; }

int QELBaseUnknown::IsEqual(const QELBaseUnknown* other) const { return other == this ? 1 : 0; }

HRESULT QELBaseUnknown::ChangeComponentState(int /*state*/) { return S_OK; }

// Only the model's elements have a path; without run-time type information
// the element table says which objects those are.
QELPathElement* QELBaseUnknown::GetPathElement() {
  msvchost::Element* element = msvchost::Element::Find(this);
  return element == nullptr ? nullptr : element->MakePath();
}
