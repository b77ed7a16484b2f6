// The factory dictionary that QELFillDictionary fills: creation functions by name.
#pragma once

#include "QELHostApi.h"

namespace msvchost {

class QEL_HOST_API FactoryDictionary {
 public:
  // The function entered under `name`, or null.
  static void* Find(const char* name);
};

}  // namespace msvchost
