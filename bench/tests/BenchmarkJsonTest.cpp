// Google Benchmark's JSON report as the results page reads it: the median of
// repeated runs, under the name the program registered, with its counters.
#include <gtest/gtest.h>

#include <string>

#include "BenchmarkResults.h"

namespace {

// As --benchmark_repetitions=5 --benchmark_report_aggregates_only=true writes it.
const char* const Report = R"({
  "context": {"date": "2027-01-04T12:00:00+00:00", "num_cpus": 4},
  "benchmarks": [
    {"name": "cost/10x10/manual_time_mean", "family_index": 0, "per_family_instance_index": 0,
     "run_name": "cost/10x10/manual_time", "run_type": "aggregate", "repetitions": 5,
     "threads": 1, "aggregate_name": "mean", "aggregate_unit": "time", "iterations": 5,
     "real_time": 21.0, "cpu_time": 22.0, "time_unit": "us", "ratio": 1.5},
    {"name": "cost/10x10/manual_time_median", "family_index": 0, "per_family_instance_index": 0,
     "run_name": "cost/10x10/manual_time", "run_type": "aggregate", "repetitions": 5,
     "threads": 1, "aggregate_name": "median", "aggregate_unit": "time", "iterations": 5,
     "real_time": 20.4, "cpu_time": 21.0, "time_unit": "us", "ratio": 1.015,
     "command": 2.04e-05, "baseline": 2.01e-05, "entries": 100},
    {"name": "growth/list/100", "family_index": 1, "per_family_instance_index": 0,
     "run_name": "growth/list/100", "run_type": "iteration", "repetitions": 1,
     "repetition_index": 0, "threads": 1, "iterations": 1000, "real_time": 784.0,
     "cpu_time": 780.0, "time_unit": "ns", "per_operation": 7.84e-09}
  ]
})";

// The report holds the mean and the median of one repeated benchmark and a single run of another,
// so a reader that took the wrong aggregate would show different numbers here.
TEST(BenchmarkJsonTest, TheMedianIsReadUnderTheRegisteredNameWithItsCounters) {
  bench::BenchmarkResults results;
  std::string error;
  ASSERT_TRUE(bench::ParseBenchmarkJson(Report, "report.json", results, error)) << error;
  EXPECT_FALSE(results.anyFailed);
  // Looked up without the "/manual_time" and "_median" that the report adds to the registered
  // name.
  const bench::BenchmarkResult* cost = results.Find("cost/10x10");
  ASSERT_NE(cost, nullptr);
  // The median's 20.4 us is 20400 ns; the mean would have given 21000.
  EXPECT_DOUBLE_EQ(cost->nanoseconds, 20400.0);
  EXPECT_DOUBLE_EQ(cost->counters.at("ratio"), 1.015);
  EXPECT_DOUBLE_EQ(cost->counters.at("command"), 2.04e-05);
  // The report's own numeric fields stand beside the counters in the same JSON object, so they
  // must be kept out of the map.
  EXPECT_EQ(cost->counters.count("real_time"), 0U);
  EXPECT_EQ(cost->counters.count("repetitions"), 0U);
  // A run that was not repeated has no aggregate; its "iteration" entry is taken as it is.
  const bench::BenchmarkResult* single = results.Find("growth/list/100");
  ASSERT_NE(single, nullptr);
  EXPECT_DOUBLE_EQ(single->counters.at("per_operation"), 7.84e-09);
  // Three entries give two names, because the mean adds none.
  EXPECT_EQ(results.byName.size(), 2U);
}

// A benchmark's own error is no parse error: the call returns true, the failure shows in
// anyFailed, and the name is not found, so no one can take a time from it.
TEST(BenchmarkJsonTest, AFailedBenchmarkIsKept) {
  bench::BenchmarkResults results;
  std::string error;
  ASSERT_TRUE(bench::ParseBenchmarkJson(
      R"({"benchmarks": [{"name": "cost/1x1", "run_name": "cost/1x1", "run_type": "iteration",
          "error_occurred": true, "error_message": "the factory entry made no command"}]})",
      "report.json", results, error))
      << error;
  EXPECT_TRUE(results.anyFailed);
  EXPECT_EQ(results.Find("cost/1x1"), nullptr);
}

TEST(BenchmarkJsonTest, WhatIsNotAReportIsRefusedAndNamed) {
  // In turn: JSON cut off in the middle, no "benchmarks" list, an entry without "run_name", and an
  // entry with a run name and type but no time.
  const std::vector<std::string> texts = {
      "{\"benchmarks\": [", R"({"context": {}})", R"({"benchmarks": [{"name": "cost/1x1"}]})",
      R"({"benchmarks": [{"run_name": "cost/1x1", "run_type": "iteration"}]})"};
  for (const std::string& text : texts) {
    bench::BenchmarkResults results;
    std::string error;
    EXPECT_FALSE(bench::ParseBenchmarkJson(text, "broken.json", results, error)) << text;
    // rfind from position 0 matches only at the start, so the message must begin with the file
    // name that was passed in.
    EXPECT_EQ(error.rfind("broken.json", 0), 0U) << error;
  }
}

}  // namespace
