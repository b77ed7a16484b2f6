// The allocation behind QELBaseUnknown's operator new, which a run can make
// fail once, as the host does when it is out of memory.
#pragma once

#include "QELHostApi.h"

namespace msvchost {

class QEL_HOST_API Allocation {
 public:
  // The next host-object allocation gives null, or none does when false.
  static void FailNext(bool fail);
};

}  // namespace msvchost
