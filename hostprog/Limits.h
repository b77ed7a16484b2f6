// What qelhost accepts, in one place: the scenario's limits, and its own
// options'. The option parser, --help and the documentation state the same figures.
#pragma once

#include <cstdint>

#include "harness/ScenarioLimits.h"

namespace limits {

// --steps of a validation run; --seed takes any 64-bit value.
inline constexpr std::uint64_t ValidationSteps = 1000000000;
// --time-limit, in seconds: a day at most, two minutes by default.
inline constexpr std::uint64_t TimeLimitSeconds = 86400;
inline constexpr std::uint64_t DefaultTimeLimitSeconds = 120;
// --memory-limit, in MiB: 64 MiB to 1 TiB, 4 GiB by default.
inline constexpr std::uint64_t LeastMemoryLimitMiB = 64;
inline constexpr std::uint64_t MemoryLimitMiB = 1048576;
inline constexpr std::uint64_t DefaultMemoryLimitMiB = 4096;

}  // namespace limits
