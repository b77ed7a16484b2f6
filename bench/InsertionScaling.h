// How the command's time per insertion grows from 10^3 to 10^6 entries,
// measured so that no size is favoured: every size's world is built first,
// smallest first on a fresh heap, with a command of its own; a warm-up round;
// then rounds in which each size, in turn and in a rotating order, makes one
// untimed notification and then a timed batch of about 10^6 insertions. Each
// size's growth is the median over the rounds of its time per insertion
// against the smallest size's in the same round.
#pragma once

#include <string>
#include <vector>

#include "EditorWorld.h"

namespace bench {

struct ScalingResult {
  WorldSize size;
  double medianNanosecondsPerInsertion;
  double medianGrowth;  // against the smallest size, round by round
};

// Empty, with the reason in `error`, when a notification went wrong or no command was made.
std::vector<ScalingResult> MeasureInsertionScaling(const std::vector<WorldSize>& sizes, int rounds,
                                                   std::string& error);

}  // namespace bench
