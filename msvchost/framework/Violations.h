// What a plug-in does wrong, kept for the end of the run instead of failing
// silently.
#pragma once

#include "QELHostApi.h"

namespace msvchost {

class QEL_HOST_API Violations {
 public:
  // The text is copied; `subject` is put in front of it when not null.
  static void Report(const char* subject, const char* what);
  static int Count();
  static const char* At(int position);
};

}  // namespace msvchost
