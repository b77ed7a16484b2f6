// What a plug-in does wrong, kept for the end of the run instead of failing
// silently.
#pragma once

#include "QELHostApi.h"

namespace msvchost {

class QEL_HOST_API Violations {
 public:
  // The parts, joined, are the message, as qelhost words it.
  static void Report(const char* a, const char* b = nullptr, const char* c = nullptr,
                     const char* d = nullptr, const char* e = nullptr, const char* f = nullptr);
  static int Count();
  static const char* At(int position);
};

}  // namespace msvchost
