// qelhost's time on K commands: the exponent fitted past the start-up, and
// the verdict, which a faster growth, a missing K or a stop must fail.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CommandsGrowth.h"
#include "TestOutput.h"
#include "Verdicts.h"

namespace {

// Seconds that the run of a single command takes in the made-up timings.
const double StartUp = 0.05;

// The start-up, then each measured K taking 2 µs a step times (K / 1000)^(exponent - 1).
std::vector<bench::CommandsTiming> TimingsGrowingAs(double exponent) {
  // The entry for K = 1 is the start-up alone, which gives the fit the amount to take off the
  // others.
  std::vector<bench::CommandsTiming> timings = {{1, StartUp}};
  for (const long commands : bench::MeasuredCommandCounts()) {
    // At K = 1000 the work is 0.004 s whatever the exponent; at ten times that K it would be 0.04
    // s for exponent 1 and 0.4 s for exponent 2.
    const double work =
        2e-6 * 2.0 * 1000.0 * std::pow(static_cast<double>(commands) / 1000.0, exponent);
    timings.push_back({commands, StartUp + work});
  }
  return timings;
}

// Less the start-up, the times are exact powers of K, so the fit must return the exponent almost
// to rounding. With the 0.05 s left in, the small K would flatten the slope.
TEST(CommandsGrowthTest, TheExponentIsFittedToTheTimeLessTheStartUp) {
  for (const double exponent : {0.9, 1.0, 1.29, 2.0}) {
    double fitted = 0.0;
    ASSERT_TRUE(bench::FitCommandsExponent(TimingsGrowingAs(exponent), fitted));
    EXPECT_NEAR(fitted, exponent, 1e-9);
  }
}

struct Case {
  const char* what;
  std::vector<bench::CommandsTiming> timings;
  std::string stopped;
  bool met;
};

TEST(CommandsGrowthTest, OnlyALinearGrowthMeasuredAtEveryKMeetsTheTarget) {
  // Both incomplete sets grow linearly, so only the missing entry can fail them: pop_back drops
  // the last measured K, and the erase below drops the K = 1 entry.
  std::vector<bench::CommandsTiming> withoutTheLargest = TimingsGrowingAs(1.0);
  withoutTheLargest.pop_back();
  std::vector<bench::CommandsTiming> withoutStartUp = TimingsGrowingAs(1.0);
  withoutStartUp.erase(withoutStartUp.begin());
  // The rows at 1.09 and 1.29 hold the accepted exponent's limit between them. The stopped row has
  // complete, linear timings, so its stop text alone must fail it.
  const std::vector<Case> cases = {
      {"linear", TimingsGrowingAs(1.0), "", true},
      {"just within", TimingsGrowingAs(1.09), "", true},
      {"a search of the live commands", TimingsGrowingAs(1.29), "", false},
      {"the largest K missing", withoutTheLargest, "", false},
      {"no start-up", withoutStartUp, "", false},
      {"stopped", TimingsGrowingAs(1.0), "a run passed its time limit", false},
  };
  for (const Case& c : cases) {
    // The stream exists only inside the callback, so a placeholder without one is replaced there
    // before anything is judged. Captured closes the stream on return; after that, only calls that
    // print nothing, such as AllMet, may be made.
    bench::Verdicts verdicts(nullptr);
    const std::string text = benchtest::Captured([&](std::FILE* out) {
      verdicts = bench::Verdicts(out);
      bench::JudgeCommandsGrowth(out, c.timings, c.stopped, verdicts);
    });
    EXPECT_EQ(verdicts.AllMet(), c.met) << c.what << "\n" << text;
    // ": met." does not occur within ": NOT met.", so neither search can match the other verdict.
    EXPECT_NE(text.find(c.met ? ": met." : ": NOT met."), std::string::npos) << c.what << text;
  }
}

TEST(CommandsGrowthTest, TimingsReadBackAsWrittenAndABadLineIsNamed) {
  const std::filesystem::path folder = benchtest::OwnFolder("commands");
  const std::string path = (folder / "timings.dat").string();
  const std::vector<bench::CommandsTiming> written = TimingsGrowingAs(1.0);
  ASSERT_TRUE(bench::WriteCommandsTimings(path, written));
  std::vector<bench::CommandsTiming> read;
  std::string error;
  ASSERT_TRUE(bench::ReadCommandsTimings(path, read, error)) << error;
  ASSERT_EQ(read.size(), written.size());
  for (std::size_t index = 0; index < read.size(); ++index) {
    EXPECT_EQ(read[index].commands, written[index].commands);
    EXPECT_NEAR(read[index].seconds, written[index].seconds, 1e-8);
  }
  std::ofstream(path) << "# K, seconds\n1 0.05\n1000 fast\n";
  read.clear();
  EXPECT_FALSE(bench::ReadCommandsTimings(path, read, error));
  EXPECT_NE(error.find(path + ":3:"), std::string::npos) << error;
}

}  // namespace
