// The report on the dumps notification_instructions made under callgrind:
// for each counted size, the instructions of a notification handled by the
// command against the baseline's, and those the plug-in's own code executes
// against the recorded model; the fit of that cost over the sizes, checked;
// its growth per insertion from 10^3 to 10^6 entries. Of a count of the
// stand-in's event service instead: how its instructions grow with its
// subscribers.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "Verdicts.h"

namespace bench {

struct InstructionCount {
  std::string pluginObject;  // the plug-in's file name, whose own instructions are counted apart
  bool delivery = false;     // the event service's count instead of the plug-in's
  // Why the count was stopped, empty when it was not: the sizes it did not
  // reach fail their targets instead of making the dumps unreadable.
  std::string stopped;
  std::vector<std::string> dumps;
  std::string scalingDataPath;  // where the instructions per insertion go, for the plot; or empty
};

// Prints the report and judges each target into `verdicts`; false with what
// is wrong, and where, in `error` when the dumps cannot be read.
bool ReportInstructions(const InstructionCount& count, std::FILE* out, Verdicts& verdicts,
                        std::string& error);

}  // namespace bench
