// The plug-in's own instructions per notification fitted, by least squares
// over the counted sizes, as a + b * selected + c * entries, and how far the
// counts stray from that line: a fit is only as good as its worst misfit.
#pragma once

#include <vector>

#include "ModelSize.h"
#include "OwnCostModel.h"

namespace bench {

struct OwnCostPoint {
  ModelSize size;
  double instructions;  // per notification
};

struct OwnCostFit {
  bool fitted = false;  // false with fewer than three sizes that tell the terms apart
  OwnCostModel line{0.0, 0.0, 0.0};
  double largestMisfit = 0.0;          // in instructions
  double largestRelativeMisfit = 0.0;  // against that size's count
};

OwnCostFit FitOwnCost(const std::vector<OwnCostPoint>& points);

}  // namespace bench
