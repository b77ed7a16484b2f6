// Each target's verdict, printed as it is judged and kept: for the page's
// table of what a variant missed, and for the run's own verdict.
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace bench {

class Verdicts {
 public:
  explicit Verdicts(std::FILE* out) : out_(out) {}

  // Prints "SENTENCE: met." or "SENTENCE: NOT met." and keeps TARGET's verdict.
  void Judge(const std::string& target, bool met, const std::string& sentence) {
    std::fprintf(out_, "%s: %s.\n", sentence.c_str(), met ? "met" : "NOT met");
    judged_.emplace_back(target, met);
    allMet_ = allMet_ && met;
  }
  bool AllMet() const { return allMet_; }
  // The targets not met, in the order they were judged.
  std::vector<std::string> Missed() const {
    std::vector<std::string> missed;
    for (const auto& [target, met] : judged_) {
      if (!met) {
        missed.push_back(target);
      }
    }
    return missed;
  }
  const std::vector<std::pair<std::string, bool>>& Judged() const { return judged_; }

 private:
  std::FILE* out_;
  std::vector<std::pair<std::string, bool>> judged_;
  bool allMet_ = true;
};

}  // namespace bench
