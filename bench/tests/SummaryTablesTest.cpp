// The timed programs' tables as the results page judges them from their
// reports: a size over the ratio, a size that grows too far, a host service
// that grows faster than its work, each fails its target and says so.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "BenchmarkSizes.h"
#include "HostServiceGrowth.h"
#include "SummaryReporter.h"
#include "SummaryTables.h"

namespace {

// Ratio 1.0 at all the cost sizes but the last, which gets `worstRatio`. The command's time is the
// baseline's times that ratio, so the three counters agree.
bench::BenchmarkResults CostResults(double worstRatio) {
  bench::BenchmarkResults results;
  for (const bench::ModelSize& size : bench::CostSizes()) {
    const bool worst = bench::SameShape(size, bench::CostSizes().back());
    const double ratio = worst ? worstRatio : 1.0;
    results.byName[bench::BenchmarkName("cost", size)].counters = {
        {"ratio", ratio}, {"command", 1e-6 * ratio}, {"baseline", 1e-6}};
  }
  return results;
}

// The two ratios hold the limit between 1.04 and 1.06, and a single size past it must fail the
// whole table.
TEST(SummaryTablesTest, TheCostRatioIsMetAtEverySizeOrNot) {
  for (const auto& [ratio, met] :
       std::vector<std::pair<double, bool>>{{1.04, true}, {1.06, false}}) {
    std::ostringstream out;
    EXPECT_EQ(bench::PrintCostTable(out, CostResults(ratio), bench::CostSizes()), met) << ratio;
    EXPECT_NE(out.str().find(met ? "every size: met." : "every size: NOT met."), std::string::npos)
        << out.str();
  }
}

TEST(SummaryTablesTest, TheScalingFailsAtOneSizePastItsLimit) {
  for (const auto& [worst, met] : std::vector<std::pair<double, bool>>{{1.6, true}, {1.8, false}}) {
    std::vector<bench::ScalingResult> scaling;
    for (const bench::ModelSize& size : bench::ScalingSizes()) {
      // Only the third size takes the tried growth; the others stay at 1.1, so that one size
      // decides the verdict. The list must have at least three sizes.
      const double growth = bench::SameShape(size, bench::ScalingSizes()[2]) ? worst : 1.1;
      scaling.push_back({size, {150.0 * growth, growth}, {150.0, 1.1}});
    }
    std::ostringstream out;
    EXPECT_EQ(bench::PrintScalingTable(out, scaling), met) << worst << out.str();
  }
}

// Every service at every size, the one named taking `perOperationExponent`
// more time per operation for each tenfold n.
bench::BenchmarkResults GrowthResults(const std::string& slower, double perOperationExponent) {
  // A time per operation of 1e-8 s at n = 100 stays flat for exponent 0; with exponent 1 it is
  // 1e-7 s at n = 1000. The services not named stay flat, so they cannot cause a failure meant for
  // the named one.
  bench::BenchmarkResults results;
  for (const bench::GrowthService& service : bench::GrowthServices()) {
    for (const int size : bench::GrowthSizes()) {
      const double exponent = service.name == slower ? perOperationExponent : 0.0;
      results.byName["growth/" + service.name + "/" + std::to_string(size)].counters = {
          {"per_operation", 1e-8 * std::pow(size / 100.0, exponent)}};
    }
  }
  return results;
}

TEST(SummaryTablesTest, AHostServiceGrowingFasterThanItsWorkIsNotMet) {
  const std::string judged = bench::GrowthServices().front().name;
  // The service tried must have a limit above 0, as the row expected below shows one of 1.10.
  ASSERT_GT(bench::GrowthServices().front().exponentLimit, 0.0);
  std::ostringstream linear;
  EXPECT_TRUE(bench::PrintGrowthTable(linear, GrowthResults(judged, 0.0))) << linear.str();
  std::ostringstream quadratic;
  EXPECT_FALSE(bench::PrintGrowthTable(quadratic, GrowthResults(judged, 1.0)));
  // Time per operation growing as n, over n operations, makes the total grow as n squared: hence
  // 2.000 against 1.10.
  EXPECT_NE(quadratic.str().find("2.000 | 1.10 NOT met |"), std::string::npos) << quadratic.str();
}

TEST(SummaryTablesTest, AFailedBenchmarkFailsTheSummary) {
  bench::BenchmarkResults results = CostResults(1.0);
  // Set by hand on results whose cost ratios are all 1.0, so the cost table gives no reason of its
  // own to fail.
  results.anyFailed = true;
  std::ostringstream out;
  EXPECT_FALSE(bench::PrintSummary(out, results, bench::CostSizes(), {}));
  EXPECT_NE(out.str().find("Some targets NOT met."), std::string::npos) << out.str();
}

}  // namespace
