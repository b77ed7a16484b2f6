// The sizes the benchmarks measure, shared by the timed and the counted runs.
#pragma once

#include <algorithm>
#include <vector>

#include "ModelSize.h"

namespace bench {

// The cost table: the command against its baseline.
inline const std::vector<ModelSize>& CostSizes() {
  static const std::vector<ModelSize> sizes = {
      {1, 1}, {10, 10}, {100, 100}, {1000, 100}, {10000, 10}};
  return sizes;
}

// 10^3 to 10^6 highlighted entries, 100 associates each.
inline const std::vector<ModelSize>& ScalingSizes() {
  static const std::vector<ModelSize> sizes = {{10, 100}, {100, 100}, {1000, 100}, {10000, 100}};
  return sizes;
}

inline bool SameShape(const ModelSize& a, const ModelSize& b) {
  return a.selected == b.selected && a.associatesEach == b.associatesEach;
}

inline bool InCostTable(const ModelSize& size) {
  const std::vector<ModelSize>& cost = CostSizes();
  return std::any_of(cost.begin(), cost.end(),
                     [&](const ModelSize& listed) { return SameShape(listed, size); });
}

// Counted in instructions: the cost table, then the scaling's sizes that it
// lacks, by entries, smallest first.
inline const std::vector<ModelSize>& CountedSizes() {
  static const std::vector<ModelSize> sizes = [] {
    std::vector<ModelSize> counted = CostSizes();
    for (const ModelSize& size : ScalingSizes()) {
      if (!InCostTable(size)) {
        counted.push_back(size);
      }
    }
    std::stable_sort(counted.begin(), counted.end(), [](const ModelSize& a, const ModelSize& b) {
      return a.Entries() < b.Entries();
    });
    return counted;
  }();
  return sizes;
}

// n for the host services' growth: the size of what they hold.
inline const std::vector<int>& GrowthSizes() {
  static const std::vector<int> sizes = {100, 1000, 10000, 100000};
  return sizes;
}

}  // namespace bench
