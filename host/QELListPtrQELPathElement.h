// A list of path elements. Positions count from 1; entries may be null.
#pragma once

#include "QELHostApi.h"
#include "QELPathElement.h"
#include "QELRawCollPV.h"

class QEL_HOST_API QELListPtrQELPathElement : public QELRawCollPV {
 public:
  explicit QELListPtrQELPathElement(int initialCapacity = 0);

  QELPathElement* operator[](int position) const {
    return static_cast<QELPathElement*>(QELRawCollPV::operator[](position));
  }
};
