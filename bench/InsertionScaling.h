// How the command's time per insertion grows from 10^3 to 10^6 entries, beside
// the baseline's, measured so that no size is favoured: every size's model is
// built first, smallest first on a fresh heap, with a command and a baseline
// of its own; a warm-up round; then rounds in which each size, in turn and in
// a rotating order, makes one untimed notification and then a timed batch of
// about 10^6 insertions, for the command and for the baseline, the side that
// goes first alternating by round. Each size's growth is the median over the
// rounds of its time per insertion against the smallest size's in the same
// round.
#pragma once

#include <string>
#include <vector>

#include "ModelSize.h"

namespace bench {

struct ScalingSide {
  double medianNanosecondsPerInsertion;
  double medianGrowth;  // against the smallest size, round by round
};

struct ScalingResult {
  ModelSize size;
  ScalingSide command;
  ScalingSide baseline;
};

// Empty, with the reason in `error`, when a notification went wrong or no command was made.
std::vector<ScalingResult> MeasureInsertionScaling(const std::vector<ModelSize>& sizes, int rounds,
                                                   std::string& error);

}  // namespace bench
