// The associative-highlight service: which objects belong with a given one.
#pragma once

#include "QELBaseUnknown.h"
#include "QELHostApi.h"
#include "QELHresult.h"

class QELSO;

class QEL_HOST_API QELIRUVAssociativeHighlight : public QELBaseUnknown {
 public:
  // On success *associated carries one reference; it may still be null.
  virtual HRESULT GetAssociatedElements(QELBaseUnknown* element, QELSO** associated) = 0;
};
