// Every host object's operations, forwarded to the stand-in by the object's
// address; the late-binding ones are not offered by this host.
#include "QELBaseUnknown.h"

#include "QELMetaClass.h"
#include "QELPathElement.h"
#include "standin/HostCore.h"

QELBaseUnknown::QELBaseUnknown() : implementation_(this) { qelcore_object_constructed(this); }

QELBaseUnknown::~QELBaseUnknown() { qelcore_object_destroyed(this); }

void* QELBaseUnknown::operator new(std::size_t size) noexcept {
  return qelcore_object_new(size, 0);
}

// What a plug-in made with the global operator new may come back here: the
// block goes back as it came.
void QELBaseUnknown::operator delete(void* memory) noexcept { qelcore_object_delete(memory, 0, 0); }

const char* QELBaseUnknown::ClassName() { return qelcore_class_name("QELBaseUnknown"); }

QELMetaClass* QELBaseUnknown::MetaObject() {
  return static_cast<QELMetaClass*>(qelcore_class_meta_object("QELBaseUnknown"));
}

HRESULT QELBaseUnknown::QueryInterface(const GUID& interfaceId, void** object) {
  return qelcore_query_interface(this, &interfaceId, object);
}

unsigned long QELBaseUnknown::AddRef() { return qelcore_add_ref(this); }

unsigned long QELBaseUnknown::Release() { return qelcore_release(this); }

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
  return qelcore_query_interface_by_name(this, interfaceName, object);
}

QELMetaClass* QELBaseUnknown::GetMetaObject() const { return QELBaseUnknown::MetaObject(); }

const char* QELBaseUnknown::GetMetaName() const { return GetMetaObject()->GetMetaName(); }

int QELBaseUnknown::IsAKindOf(const char* className) const {
  return qelcore_is_a_kind_of(const_cast<QELBaseUnknown*>(this), className);
}

QELBaseUnknown* QELBaseUnknown::GetImpl() { return implementation_; }

void QELBaseUnknown::SetImpl(QELBaseUnknown* implementation) {
  implementation_ = implementation == nullptr ? this : implementation;
}

int QELBaseUnknown::IsNull() const { return 0; }

int QELBaseUnknown::IsEqual(const QELBaseUnknown* other) const { return other == this ? 1 : 0; }

HRESULT QELBaseUnknown::ChangeComponentState(int /*state*/) { return S_OK; }

QELPathElement* QELBaseUnknown::GetPathElement() {
  return static_cast<QELPathElement*>(qelcore_path_element(this));
}
