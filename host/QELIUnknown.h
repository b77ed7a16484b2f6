// The platform's reference-counting interface, the first three operations of
// every host object's table.
#pragma once

#include "QELGuid.h"
#include "QELHresult.h"

class QELIUnknown {
 public:
  // On success *object carries one reference; on failure it is null.
  virtual HRESULT QueryInterface(const GUID& interfaceId, void** object) = 0;
  virtual unsigned long AddRef() = 0;
  virtual unsigned long Release() = 0;

 protected:
  // An object ends through Release, never through this interface.
  ~QELIUnknown() = default;
};
