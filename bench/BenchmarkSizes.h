// The sizes the benchmarks measure, shared by the timed and the counted runs.
#pragma once

#include <vector>

#include "EditorWorld.h"

namespace bench {

// The cost table: the command against its baseline.
inline const std::vector<WorldSize>& CostSizes() {
  static const std::vector<WorldSize> sizes = {
      {1, 1}, {10, 10}, {100, 100}, {1000, 100}, {10000, 10}};
  return sizes;
}

// 10^3 to 10^6 highlighted entries, 100 associates each.
inline const std::vector<WorldSize>& ScalingSizes() {
  static const std::vector<WorldSize> sizes = {{10, 100}, {100, 100}, {1000, 100}, {10000, 100}};
  return sizes;
}

// n for the host services' growth: the size of what they hold.
inline const std::vector<int>& GrowthSizes() {
  static const std::vector<int> sizes = {100, 1000, 10000, 100000};
  return sizes;
}

}  // namespace bench
