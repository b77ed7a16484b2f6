// What the validator prints when it keeps only the latest events of a run:
// the divergence, shortened from a start like theirs, as a scenario file.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "harness/ScenarioParser.h"
#include "validator/Validator.h"

namespace {

struct Printed {
  int status;
  std::string out;
  std::string err;
};

Printed Validate(const char* plugin, std::size_t keptEvents) {
  validator::ValidationOptions options;
  options.seed = 1;
  options.steps = 3000;
  options.pluginPath = plugin;
  options.keptEvents = keptEvents;
  std::ostringstream out;
  std::ostringstream err;
  const int status = validator::Validate(options, out, err);
  return {status, out.str(), err.str()};
}

TEST(Validator, ShortensADivergenceFoundAfterTheKeptEvents) {
  const Printed whole = Validate(QEL_BROKEN_PLUGIN, 4096);
  const Printed latest = Validate(QEL_BROKEN_PLUGIN, 1);
  ASSERT_EQ(whole.status, 1) << whole.out << whole.err;
  ASSERT_EQ(latest.status, 1) << latest.out << latest.err;
  // The same divergence, found at the same step.
  EXPECT_EQ(whole.out.substr(0, whole.out.find('\n')), latest.out.substr(0, latest.out.find('\n')));
  EXPECT_NE(latest.out.find("\n# shortened to "), std::string::npos) << latest.out;
  // The whole output is a scenario that reads, and holds the steps it shows.
  const scenario::ParseResult parsed = scenario::ParseScenario(latest.out, "printed", "printed");
  ASSERT_FALSE(parsed.error) << parsed.error->Text() << "\n" << latest.out;
  EXPECT_FALSE(parsed.scenario.steps.empty());
}

TEST(Validator, KeepingFewEventsChangesNothingForAPluginThatAgrees) {
  const Printed agreed = Validate(QEL_PLUGIN, 8);
  EXPECT_EQ(agreed.status, 0) << agreed.out << agreed.err;
  EXPECT_EQ(agreed.out.rfind("validated 3000 steps from seed 1", 0), 0U) << agreed.out;
}

}  // namespace
