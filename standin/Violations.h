// What the stand-in host catches a plug-in doing wrong: a call on an object
// that is not live, a release of a reference it never took, a removal of a
// subscription or highlight that does not exist, a position out of range, a
// subscriber destroyed while subscribed.
#pragma once

#include <string>
#include <vector>

#include "standin/CoreApi.h"

namespace standin {

class QEL_CORE_API Violations {
 public:
  static void Report(const std::string& what);
  // The reports so far, cleared.
  static std::vector<std::string> Take();

  // Where a run is, "step 3" say, for the reports that name it; empty for nowhere.
  static void SetPlace(const std::string& place);
  // "step 3: ", or empty.
  static std::string Where();
};

}  // namespace standin
