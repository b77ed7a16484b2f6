// A long validation's progress on one line of a terminal, redrawn in place:
// the steps done, of how many, the rate and the seed. Nothing at all is
// written unless it is shown.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>

namespace hostprog {

class ProgressLine {
 public:
  ProgressLine(std::ostream& terminal, bool shown, std::uint64_t total, std::uint64_t seed);

  void Steps(std::uint64_t done);
  void Shortening(int runs);
  // Takes the line away, before anything else is written to the terminal.
  void Clear();

 private:
  using Clock = std::chrono::steady_clock;

  // A few times a second at most, unless `now`.
  void Draw(const std::string& text, bool now);

  std::ostream& terminal_;
  bool shown_;
  std::uint64_t total_;
  std::uint64_t seed_;
  Clock::time_point start_;
  Clock::time_point drawn_;
  std::size_t width_ = 0;
};

}  // namespace hostprog
