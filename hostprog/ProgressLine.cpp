/*
 * Tells how far a long run has come, as text on a stream. Steps and Shortening word the line, and
 * Draw decides by the injected clock whether it is due. `width_` holds how much of the terminal's
 * line is taken, so that shorter text or Clear can blank it.
 */
#include "hostprog/ProgressLine.h"

#include <algorithm>
#include <utility>

namespace hostprog {

// `drawn_` begins at the start time, so the first unredrawn line waits a full LineInterval.
ProgressLine::ProgressLine(std::ostream& terminal, Shown shown, std::uint64_t total,
                           std::uint64_t seed, std::function<Clock::time_point()> clock)
    : terminal_(terminal),
      shown_(shown),
      total_(total),
      seed_(seed),
      clock_(std::move(clock)),
      start_(clock_()),
      drawn_(start_) {}

void ProgressLine::Steps(std::uint64_t done) {
  if (shown_ == Shown::Not) {
    return;
  }
  std::string text = "qelhost: validating, " + std::to_string(done) + " of " +
                     std::to_string(total_) + " steps done";
  const double seconds = std::chrono::duration<double>(clock_() - start_).count();
  // Too early a rate would divide by almost nothing; 300 steps in 2 seconds show as 150.
  if (seconds > 0.5) {
    text += ", " + std::to_string(static_cast<std::uint64_t>(static_cast<double>(done) / seconds)) +
            " steps/s";
  }
  Draw(text + ", seed " + std::to_string(seed_), done == total_);
}

void ProgressLine::Shortening(int runs) {
  if (shown_ != Shown::Not) {
    Draw("qelhost: shortening the diverging run, " + std::to_string(runs) +
             (runs == 1 ? " run" : " runs") + " tried, seed " + std::to_string(seed_),
         false);
  }
}

void ProgressLine::Clear() {
  if (width_ > 0) {
    terminal_ << '\r' << std::string(width_, ' ') << '\r' << std::flush;
    width_ = 0;
  }
}

void ProgressLine::Draw(const std::string& text, bool now) {
  const Clock::time_point time = clock_();
  if (shown_ == Shown::EveryFewSeconds) {
    // The end of a short run is no news: its result follows.
    if (time - drawn_ >= LineInterval) {
      drawn_ = time;
      terminal_ << text << '\n' << std::flush;
    }
    return;
  }
  if (!now && width_ > 0 && time - drawn_ < std::chrono::milliseconds(200)) {
    return;
  }
  drawn_ = time;
  // Spaces over what a longer line before left; no terminal control codes.
  terminal_ << '\r' << text << std::string(width_ > text.size() ? width_ - text.size() : 0, ' ')
            << std::flush;
  // Keeps the widest text since the last Clear, so blanking covers it all.
  width_ = std::max(width_, text.size());
}

}  // namespace hostprog
