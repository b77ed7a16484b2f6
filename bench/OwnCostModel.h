// The plug-in's own instructions per notification as a line: a cost per
// notification, one per selected element and one per inserted element (the
// fit's, OwnCostFit.h, or the one recorded here). At every counted size the
// plug-in's own code must stay within Tolerance of the recorded one, so that a
// few instructions more anywhere, in a loop or once, show.
#pragma once

#include "ModelSize.h"

namespace bench {

struct OwnCostModel {
  double perNotification;
  double perSelected;
  double perEntry;

  double At(const ModelSize& size) const {
    return perNotification + perSelected * size.selected +
           perEntry * static_cast<double>(size.Entries());
  }
};

// Recorded on 2026-12-24 from scripts/bench.sh's least-squares fit over the
// cost table (bench preset: g++ 12, -O3), which matched the five sizes exactly:
// 220, 4 963, 417 703, 4 176 103 and 4 860 103 instructions. Record it again
// only for a change to the command that is meant to cost more or less, from
// the fit that bench.sh prints then.
inline constexpr OwnCostModel RecordedOwnCost{103.0, 76.0, 41.0};

// The +3 instructions per inserted element that a fault may cost are 7% of 41.
inline constexpr double OwnCostTolerance = 1.05;

}  // namespace bench
