// A seed gives one run, whichever compiler built the generator: the steps
// that toggle faults early in one run, pinned, with their numbers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/ScenarioParser.h"
#include "validator/StepGenerator.h"

namespace {

TEST(StepGenerator, ASeedTogglesTheSameFaultsInEveryBuild) {
  const harness::Model world = validator::MakeWorld(1);
  validator::StepGenerator generator(1, world);
  std::vector<std::string> toggles;
  for (int step = 1; step <= 60; ++step) {
    const std::string text = scenario::StepText(generator.Next());
    if (text.rfind("fault ", 0) == 0 || text.rfind("heal", 0) == 0) {
      toggles.push_back(std::to_string(step) + ": " + text);
    }
  }
  const std::vector<std::string> expected = {
      "5: fault all-null e4",        "10: fault query e2",           "24: fault no-selector",
      "27: fault positive-creation", "32: fault positive-query e10", "38: fault no-set e11",
      "40: fault query e8",          "42: fault creation 2",         "59: fault no-set e3",
  };
  EXPECT_EQ(toggles, expected);
}

}  // namespace
