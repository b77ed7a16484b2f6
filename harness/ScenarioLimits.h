// What a scenario may hold, in one place: the parser, qelhost's --help and
// the documentation state the same figures.
#pragma once

#include <cstddef>

namespace limits {

// A scenario file, whole, and one of its lines, in bytes.
inline constexpr std::size_t ScenarioBytes = 16 * 1024 * 1024;
inline constexpr std::size_t LineBytes = 1024 * 1024;
// Elements declared, steps, and cross-highlight commands made in one scenario.
inline constexpr std::size_t Elements = 1000000;
inline constexpr std::size_t Steps = 1000000;
inline constexpr int Commands = 100000;

}  // namespace limits
