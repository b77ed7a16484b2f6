// Reference-counted host component: the root of every host object.
//
// A new object holds one reference. AddRef and Release return the new count;
// the last Release deletes the object through the class-level operator delete.
// Pointers returned by host operations are borrowed unless stated otherwise.
#pragma once

#include <cstddef>

#include "QELGuid.h"
#include "QELHostApi.h"
#include "QELHresult.h"
#include "QELIDispatch.h"

class QELMetaClass;
class QELPathElement;

class QEL_HOST_API QELBaseUnknown : public QELIDispatch {
 public:
  QELBaseUnknown();
  QELBaseUnknown(const QELBaseUnknown&) = delete;
  QELBaseUnknown& operator=(const QELBaseUnknown&) = delete;

  // Gives null instead of throwing when no memory is to be had.
  static void* operator new(std::size_t size) noexcept;
  static void operator delete(void* memory) noexcept;

  static const char* ClassName();
  static QELMetaClass* MetaObject();

  // The platform's seven operations come first, from the bases; the order of
  // the ones declared here follows them and is part of the binary contract.
  HRESULT QueryInterface(const GUID& interfaceId, void** object) override;
  unsigned long AddRef() override;
  unsigned long Release() override;
  HRESULT GetTypeInfoCount(unsigned int* count) override;
  HRESULT GetTypeInfo(unsigned int index, LCID locale, ITypeInfo** typeInfo) override;
  HRESULT GetIDsOfNames(const GUID& interfaceId, OLECHAR** names, unsigned int count, LCID locale,
                        DISPID* dispatchIds) override;
  HRESULT Invoke(DISPID dispatchId, const GUID& interfaceId, LCID locale, unsigned short flags,
                 DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* exceptionInfo,
                 unsigned int* argumentError) override;

  // Not an overload of the platform's QueryInterface: a slot of its own, after Invoke.
  virtual HRESULT QueryInterface(const char* interfaceName, void** object);
  virtual ~QELBaseUnknown();
  virtual QELMetaClass* GetMetaObject() const;
  // The datum in the second word of the class's meta-class.
  virtual const char* GetMetaName() const;
  virtual int IsAKindOf(const char* className) const;
  virtual QELBaseUnknown* GetImpl();
  virtual void SetImpl(QELBaseUnknown* implementation);
  virtual int IsNull() const;
  virtual int IsEqual(const QELBaseUnknown* other) const;
  virtual HRESULT ChangeComponentState(int state);

  // The path by which a highlighted object is found again; null when it has
  // none. The result carries one reference for the caller.
  QELPathElement* GetPathElement();

 private:
  QELBaseUnknown* implementation_;
};
