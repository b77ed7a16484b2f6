// A seed gives one run, whichever compiler built the generator, and a new row
// of the fault table or of the step table adds its own events to that run
// without moving any other.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "harness/ScenarioParser.h"
#include "harness/StepTable.h"
#include "validator/StepGenerator.h"

namespace {

using StepTexts = std::vector<std::string>;

StepTexts Draw(std::uint64_t seed, int steps,
               const std::vector<harness::FaultSyntax>& faults = harness::FaultTable(),
               const std::vector<scenario::StepRow>& rows = scenario::StepTable()) {
  validator::StepGenerator generator(seed, validator::MakeModel(seed), faults, rows);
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

// The keyword a step line starts with.
std::string StepKeywordOf(const std::string& step) { return step.substr(0, step.find(' ')); }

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

// A step row with a draw of its own, added to the table: its steps come from
// its own stream, and the run without them is the run without the row. Its
// steps are class-identity calls on a class no other row asks about.
TEST(StepGenerator, AStepRowAddsItsStepsAndMovesNoOther) {
  constexpr int StepCount = 3000;
  const char* const marker = "identity kind-of QELAddedRow";
  std::vector<scenario::StepRow> rows = scenario::StepTable();
  scenario::StepRow added = *scenario::StepRowOf("identity");
  added.keyword = "added-row";
  added.draw = {5,
                [](const scenario::StepDrawContext& context) -> std::optional<harness::HostEvent> {
                  // A draw of its own stream too, which moves nothing else.
                  if (context.below(2) != 0 || context.check.Commands().Latest() == 0) {
                    return std::nullopt;
                  }
                  harness::event::Identity identity;
                  identity.call = harness::event::IdentityCall::KindOf;
                  identity.className = "QELAddedRow";
                  return harness::HostEvent(identity);
                }};
  rows.push_back(added);
  for (std::uint64_t seed : {1U, 2U}) {
    StepTexts others;
    int own = 0;
    for (const std::string& step : Draw(seed, StepCount, harness::FaultTable(), rows)) {
      if (step == marker) {
        ++own;
      } else {
        others.push_back(step);
      }
    }
    EXPECT_GT(own, 0) << "the added row is never drawn from seed " << seed;
    EXPECT_EQ(Draw(seed, StepCount - own), others) << "the run of seed " << seed;
  }
}

// The digest of the runs of a few seeds, their faults and steps those of the
// tables when it was taken: each build draws the same runs, and by the tests
// above a row added since leaves it as it is.
TEST(StepGenerator, ASeedDrawsTheSameRunInEveryBuild) {
  const std::set<std::string> recorded = {
      "allocation", "subscription",   "creation",         "positive-creation", "query",
      "no-set",     "positive-query", "null-entry",       "all-null",          "no-path",
      "no-editor",  "no-selector",    "no-selection-set", "no-highlight-set"};
  const std::set<std::string> recordedSteps = {
      "activate", "deactivate", "select", "add", "remove",
      "clear",    "notify",     "create", "end", "request-destruction",
      "delete",   "identity",   "fault",  "heal"};
  std::uint64_t digest = 0xcbf29ce484222325ULL;
  for (std::uint64_t seed : {1U, 2U, 3U}) {
    const harness::Model model = validator::MakeModel(seed);
    validator::StepGenerator generator(seed, model);
    std::string text = scenario::ScenarioText(model, {});
    // The first steps of the rows recorded, however many a later row adds among them.
    for (int taken = 0; taken < 2000;) {
      const std::string step = scenario::StepText(generator.Next());
      const std::string fault = FaultKeywordOf(step);
      if (recordedSteps.count(StepKeywordOf(step)) != 0 &&
          (fault.empty() || recorded.count(fault) != 0)) {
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
