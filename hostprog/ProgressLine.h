// A long validation's progress on standard error: on a terminal one line
// redrawn in place, otherwise a line of its own every few seconds once the run
// has lasted that long, so that a log shows it alive. The line holds the steps
// done, of how many, the rate and the seed.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

namespace hostprog {

class ProgressLine {
 public:
  using Clock = std::chrono::steady_clock;
  enum class Shown {
    Not,
    Redrawn,          // on a terminal, a few times a second
    EveryFewSeconds,  // anywhere else, a whole line each time
  };
  // How long a run goes before its first line where it is not redrawn, and
  // between two lines.
  static constexpr std::chrono::seconds LineInterval{5};

  ProgressLine(std::ostream& terminal, Shown shown, std::uint64_t total, std::uint64_t seed,
               std::function<Clock::time_point()> clock = &Clock::now);

  void Steps(std::uint64_t done);
  void Shortening(int runs);
  // Takes a redrawn line away, before anything else is written to the terminal.
  void Clear();

 private:
  // A few times a second at most, unless `now`; every few seconds where not redrawn.
  void Draw(const std::string& text, bool now);

  std::ostream& terminal_;
  Shown shown_;
  std::uint64_t total_;
  std::uint64_t seed_;
  std::function<Clock::time_point()> clock_;
  Clock::time_point start_;
  Clock::time_point drawn_;
  std::size_t width_ = 0;
};

}  // namespace hostprog
