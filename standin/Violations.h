// What the stand-in host catches a plug-in doing wrong: a call on an object
// that is not live, a removal of a subscription or highlight that does not
// exist, a position out of range, a subscriber destroyed while subscribed.
#pragma once

#include <string>
#include <vector>

#include "QELHostApi.h"

namespace standin {

class QEL_HOST_API Violations {
 public:
  static void Report(const std::string& what);
  // The reports so far, cleared.
  static std::vector<std::string> Take();
};

}  // namespace standin
