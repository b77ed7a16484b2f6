/*
 * Gives host objects their common behaviour: counted life, interface queries, run-time class and
 * path. Construction registers the object and destruction unregisters it; in between, AddRef and
 * Release change a count kept in the registry, not in the object. Release deletes the object at
 * zero, and its memory then passes through DeleteHostObject. The answers about kind all start from
 * GetMetaObject.
 */
#include "QELBaseUnknown.h"

#include <string>

#include "QELMetaClass.h"
#include "QELPathElement.h"
#include "standin/HostCall.h"
#include "standin/ObjectRegistry.h"
#include "standin/PathSource.h"
#include "standin/Violations.h"
#include "standin/internal/HostAllocation.h"
#include "standin/internal/HostObjectMemory.h"
#include "standin/internal/MetaClassRegistry.h"
#include "standin/internal/ObjectLifetime.h"

using standin::Describe;
using standin::HostCall;
using standin::ObjectRegistry;

// Registration starts the count at 1, so whoever creates the object already holds a reference. It
// happens in the base constructor, before the constructor body of a derived class runs.
QELBaseUnknown::QELBaseUnknown() : implementation_(this) { standin::RegisterObject(this); }

// Runs after the destructors of derived classes, so the object is still registered during them.
// While journaling, the label is set aside here for DeleteHostObject, which runs next.
QELBaseUnknown::~QELBaseUnknown() { standin::UnregisterObject(this); }

// Gives null when no block can be had, and journals that too. The functions are noexcept, so a
// failed allocation shows as a null result and not as an exception.
void* standin::NewHostObject(std::size_t size, bool reusable) noexcept {
  const HostCall call;
  void* memory = reusable ? AllocateReusableHostBlock(size) : AllocateHostBlock(size);
  if (call.Journaled()) {
    call.RecordFree("QELBaseUnknown::operator new", {std::to_string(size)},
                    memory == nullptr ? "null" : "block");
  }
  return memory;
}

// The block must go back by the same route it came: reusable and size have to match those given to
// NewHostObject.
void standin::DeleteHostObject(void* memory, std::size_t size, bool reusable) noexcept {
  const HostCall call;
  // The set-aside label is taken or dropped before the block is freed. It is stored by address, so
  // one left behind could be taken for that of a later object in the same place.
  if (call.Journaled()) {
    call.RecordFree("QELBaseUnknown::operator delete", {TakeRetiredLabel(memory)});
  } else {
    DropRetiredLabel(memory);
  }
  if (reusable) {
    FreeReusableHostBlock(memory, size);
  } else {
    FreeHostBlock(memory);
  }
}

void* QELBaseUnknown::operator new(std::size_t size) noexcept {
  return standin::NewHostObject(size, false);
}

// What a plug-in made with the global operator new may come back here: the
// block goes back as it came.
void QELBaseUnknown::operator delete(void* memory) noexcept {
  // The size is passed as 0 because only the reusable route reads it.
  standin::DeleteHostObject(memory, 0, false);
}

const char* QELBaseUnknown::ClassName() { return standin::JournaledClassName("QELBaseUnknown"); }

QELMetaClass* QELBaseUnknown::MetaObject() {
  // The null base makes this the root at which a walk through the bases ends.
  return standin::JournaledMetaObject("QELBaseUnknown", nullptr, sizeof(QELBaseUnknown));
}

// Knows no interface by id: the result is cleared if there is a place for it, and the answer is
// E_NOINTERFACE even when there is none.
HRESULT QELBaseUnknown::QueryInterface(const GUID& /*interfaceId*/, void** object) {
  const HostCall call;
  if (object != nullptr) {
    *object = nullptr;
  }
  call.Record(this, "QueryInterface", {"iid"}, "E_NOINTERFACE");
  return E_NOINTERFACE;
}

unsigned long QELBaseUnknown::AddRef() {
  const HostCall call;
  const long count = standin::AddReference(this);
  if (count < 0) {
    standin::Violations::Report("AddRef on " + Describe(this) + ", an object that is not live");
    return 0;
  }
  if (call.Journaled()) {
    call.Record(this, "AddRef", {}, std::to_string(count));
  }
  return static_cast<unsigned long>(count);
}

unsigned long QELBaseUnknown::Release() {
  const HostCall call;
  if (call.Journaled()) {
    // Before the count falls: the last Release frees the object and its label.
    const long count = ObjectRegistry::ReferenceCount(this);
    // Shows the count as it will be after this call: 2 is written as 1, and 1 as 0. A count below
    // 1 is written unchanged, so an object that is not live shows -1.
    call.Record(this, "Release", {}, std::to_string(count < 1 ? count : count - 1));
  }
  const long count = standin::RemoveReference(this);
  if (count < 0) {
    standin::Violations::Report("Release on " + Describe(this) + ", an object that is not live");
    return 0;
  }
  if (count == 0) {
    // After this line no member may be touched; the return below uses only the local count.
    delete this;
  }
  return static_cast<unsigned long>(count);
}

// Reports that there is no type information; the other dispatch methods below answer E_NOTIMPL.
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

HRESULT QELBaseUnknown::QueryInterface(const char* interfaceName, void** object) {
  const HostCall call;
  if (object == nullptr) {
    return E_POINTER;
  }
  *object = nullptr;
  HRESULT status = E_NOINTERFACE;
  // Succeeds for the object's own class name and for that of any base, since the kind test
  // decides.
  if (IsAKindOf(interfaceName) != 0) {
    *object = this;
    // The caller receives a reference of its own with the pointer and must release it.
    AddRef();
    status = S_OK;
  }
  call.Record(this, "QueryInterface", {standin::Quote(interfaceName)}, standin::StatusText(status));
  return status;
}

QELMetaClass* QELBaseUnknown::GetMetaObject() const { return QELBaseUnknown::MetaObject(); }

const char* QELBaseUnknown::GetMetaName() const { return GetMetaObject()->GetMetaName(); }

int QELBaseUnknown::IsAKindOf(const char* className) const {
  const HostCall call;
  const int answer = GetMetaObject()->IsAKindOf(className);
  if (call.Journaled()) {
    call.Record(this, "IsAKindOf", {standin::Quote(className)}, std::to_string(answer));
  }
  return answer;
}

QELBaseUnknown* QELBaseUnknown::GetImpl() { return implementation_; }

void QELBaseUnknown::SetImpl(QELBaseUnknown* implementation) {
  // Null puts back the object itself, as the constructor set it, so GetImpl does not return null
  // after a reset.
  implementation_ = implementation == nullptr ? this : implementation;
}

int QELBaseUnknown::IsNull() const { return 0; }

// Identity, not content: two objects are equal only when they are the same one.
int QELBaseUnknown::IsEqual(const QELBaseUnknown* other) const { return other == this ? 1 : 0; }

HRESULT QELBaseUnknown::ChangeComponentState(int /*state*/) { return S_OK; }

QELPathElement* QELBaseUnknown::GetPathElement() {
  const HostCall call;
  QELPathElement* path = nullptr;
  // A cast across to an unrelated base, resolved at run time: it finds PathSource if the object's
  // full class derives from it, and otherwise the path stays null.
  if (auto* source = dynamic_cast<standin::PathSource*>(this)) {
    path = source->MakePathElement();
  }
  if (call.Journaled()) {
    call.Record(this, "GetPathElement", {}, Describe(path));
  }
  return path;
}
