// The platform's late-binding interface: the next four operations of every
// host object's table.
#pragma once

#include "QELDispatchTypes.h"
#include "QELGuid.h"
#include "QELHresult.h"
#include "QELIUnknown.h"

// Table slots follow declaration order, so GetTypeInfoCount comes right after the three operations
// of QELIUnknown. Reordering or inserting one would shift the slots that built callers use.
class QELIDispatch : public QELIUnknown {
 public:
  virtual HRESULT GetTypeInfoCount(unsigned int* count) = 0;
  virtual HRESULT GetTypeInfo(unsigned int index, LCID locale, ITypeInfo** typeInfo) = 0;
  virtual HRESULT GetIDsOfNames(const GUID& interfaceId, OLECHAR** names, unsigned int count,
                                LCID locale, DISPID* dispatchIds) = 0;
  virtual HRESULT Invoke(DISPID dispatchId, const GUID& interfaceId, LCID locale,
                         unsigned short flags, DISPPARAMS* parameters, VARIANT* result,
                         EXCEPINFO* exceptionInfo, unsigned int* argumentError) = 0;

 protected:
  // Protected and not virtual, so deleting through this interface does not compile and the
  // destructor takes no slot.
  ~QELIDispatch() = default;
};
