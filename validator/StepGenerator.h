// Random worlds and runs from a seed, the same on every platform.
#pragma once

#include <cstdint>
#include <vector>

#include "validator/ValidationStep.h"

namespace validator {

// A small, fully specified generator: its sequence depends on the seed alone.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next();
  // From 0 to bound - 1.
  int Below(int bound);
  bool Chance(int percent) { return Below(100) < percent; }

 private:
  std::uint64_t state_;
};

WorldPlan MakeWorld(std::uint64_t seed);
std::vector<Step> MakeSteps(std::uint64_t seed, const WorldPlan& world, long count);

}  // namespace validator
