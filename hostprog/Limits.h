// What qelhost accepts, in one place: the scenario's limits, and its own
// options'. The option parser, --help and the documentation state the same figures.
#pragma once

#include <cstdint>

#include "harness/ScenarioLimits.h"

namespace limits {

// --steps of a validation run; --seed takes any 64-bit value.
inline constexpr std::uint64_t ValidationSteps = 1000000000;

}  // namespace limits
