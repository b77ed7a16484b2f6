// A seed gives one run, whichever compiler built the generator, and a new row
// of the fault table adds its own events to that run without moving any other.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "harness/ScenarioParser.h"
#include "validator/StepGenerator.h"

namespace {

using StepTexts = std::vector<std::string>;

StepTexts Draw(std::uint64_t seed, int steps,
               const std::vector<harness::FaultSyntax>& faults = harness::FaultTable()) {
  validator::StepGenerator generator(seed, validator::MakeModel(seed), faults);
  StepTexts run;
  for (int step = 0; step < steps; ++step) {
    run.push_back(scenario::StepText(generator.Next()));
  }
  return run;
}

// The fault a "fault" or "heal" line names; empty for any other step.
std::string FaultKeywordOf(const std::string& step) {
  for (const char* verb : {"fault ", "heal "}) {
    const std::string prefix = verb;
    if (step.rfind(prefix, 0) == 0) {
      const std::string rest = step.substr(prefix.size());
      return rest.substr(0, rest.find(' '));
    }
  }
  return std::string();
}

std::string Hex(std::uint64_t value) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

// Each row in turn, as if it were the one added last: the run without it is
// the run with it, its own steps taken out. Allocation is left out: a
// creation it fails takes no number, which moves the commands later steps end.
TEST(StepGenerator, ARowAddsItsStepsAndMovesNoOther) {
  constexpr int StepCount = 3000;
  for (const harness::FaultSyntax& added : harness::FaultTable()) {
    if (added.kind == harness::FaultKind::Allocation) {
      continue;
    }
    std::vector<harness::FaultSyntax> before;
    for (const harness::FaultSyntax& row : harness::FaultTable()) {
      if (row.kind != added.kind) {
        before.push_back(row);
      }
    }
    for (std::uint64_t seed : {1U, 2U}) {
      StepTexts others;
      int own = 0;
      for (const std::string& step : Draw(seed, StepCount)) {
        if (FaultKeywordOf(step) == added.keyword) {
          ++own;
        } else {
          others.push_back(step);
        }
      }
      EXPECT_GT(own, 0) << added.keyword << " is never drawn from seed " << seed;
      EXPECT_EQ(Draw(seed, StepCount - own, before), others)
          << "the run of seed " << seed << " without " << added.keyword;
    }
  }
}

// The digest of the runs of a few seeds, their faults those of the table when
// it was taken: each build draws the same runs, and by the test above a row
// added since leaves it as it is.
TEST(StepGenerator, ASeedDrawsTheSameRunInEveryBuild) {
  const std::set<std::string> recorded = {
      "allocation", "subscription",   "creation",         "positive-creation", "query",
      "no-set",     "positive-query", "null-entry",       "all-null",          "no-path",
      "no-editor",  "no-selector",    "no-selection-set", "no-highlight-set"};
  std::uint64_t digest = 0xcbf29ce484222325ULL;
  for (std::uint64_t seed : {1U, 2U, 3U}) {
    const harness::Model model = validator::MakeModel(seed);
    validator::StepGenerator generator(seed, model);
    std::string text = scenario::ScenarioText(model, {});
    // The first steps of the rows recorded, however many a later row adds among them.
    for (int taken = 0; taken < 2000;) {
      const std::string step = scenario::StepText(generator.Next());
      const std::string fault = FaultKeywordOf(step);
      if (fault.empty() || recorded.count(fault) != 0) {
        text += step + "\n";
        ++taken;
      }
    }
    for (char letter : text) {
      digest = (digest ^ static_cast<unsigned char>(letter)) * 0x100000001b3ULL;
    }
  }
  EXPECT_EQ(Hex(digest), "69da6a103fe6c0e8");
}

}  // namespace
