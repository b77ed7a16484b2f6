// Implemented by objects that can be highlighted: GetPathElement asks them for
// the path by which they are found again.
#pragma once

#include "QELHostApi.h"

class QELPathElement;

namespace standin {

class QEL_HOST_API PathSource {
 public:
  PathSource() = default;
  PathSource(const PathSource&) = delete;
  PathSource& operator=(const PathSource&) = delete;
  // A new path element carrying one reference, or null.
  virtual QELPathElement* MakePathElement() = 0;

 protected:
  virtual ~PathSource() = default;
};

}  // namespace standin
