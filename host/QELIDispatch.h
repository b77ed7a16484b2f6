// The platform's late-binding interface: the next four operations of every
// host object's table.
#pragma once

#include "QELGuid.h"
#include "QELHresult.h"
#include "QELIUnknown.h"

class QELIDispatch : public QELIUnknown {
 public:
  virtual HRESULT GetTypeInfoCount(unsigned int* count) = 0;
  virtual HRESULT GetTypeInfo(unsigned int index, unsigned long locale, void** typeInfo) = 0;
  virtual HRESULT GetIDsOfNames(const GUID& interfaceId, char** names, unsigned int count,
                                unsigned long locale, long* dispatchIds) = 0;
  virtual HRESULT Invoke(long dispatchId, const GUID& interfaceId, unsigned long locale,
                         unsigned short flags, void* parameters, void* result, void* exceptionInfo,
                         unsigned int* argumentError) = 0;

 protected:
  ~QELIDispatch() = default;
};
