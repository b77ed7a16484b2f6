// The journal of host calls: while recording, every host operation that is
// entered from outside the framework adds one line, "object.Operation(args) -> result".
// Calls the framework makes on itself are not recorded.
#pragma once

#include <string>
#include <vector>

#include "standin/CoreApi.h"

namespace standin {

class QEL_CORE_API Journal {
 public:
  // Discards earlier lines and records from now on.
  static void Start();
  static void Stop();
  static bool IsRecording();
  // The lines recorded so far; the journal keeps recording, empty.
  static std::vector<std::string> Take();
};

}  // namespace standin
