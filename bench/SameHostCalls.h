// Proof that the baseline is the command's floor: for a small model, the
// journal of two notifications (the second takes out what the first
// highlighted) is the same line for line with the command and with the baseline.
#pragma once

#include <string>

namespace bench {

// Empty when the journals agree; else what differs, where.
std::string CompareHostCalls(int selected, int associatesEach);

}  // namespace bench
