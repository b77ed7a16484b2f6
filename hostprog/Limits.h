// What qelhost accepts, in one place: the parser, the option parser, --help
// and the README state the same figures.
#pragma once

#include <cstddef>
#include <cstdint>

namespace limits {

// A scenario file, whole, and one of its lines, in bytes.
inline constexpr std::size_t ScenarioBytes = 16 * 1024 * 1024;
inline constexpr std::size_t LineBytes = 1024 * 1024;
// Elements declared, steps, and cross-highlight commands made in one scenario.
inline constexpr std::size_t Elements = 1000000;
inline constexpr std::size_t Steps = 1000000;
inline constexpr int Commands = 100000;
// --steps of a validation run; --seed takes any 64-bit value.
inline constexpr std::uint64_t ValidationSteps = 1000000000;
// --time-limit, in seconds: a day at most, two minutes by default.
inline constexpr std::uint64_t TimeLimitSeconds = 86400;
inline constexpr std::uint64_t DefaultTimeLimitSeconds = 120;

}  // namespace limits
