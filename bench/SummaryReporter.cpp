/*
 * Prints the usual console report while keeping one result per benchmark, then judges what was
 * kept. ReportRuns fills results_ batch by batch, and Finalize hands it to PrintSummary with the
 * cost sizes and scaling figures. TargetsMet returns that verdict, so it tells nothing before
 * Finalize: until then it is true.
 */
#include "SummaryReporter.h"

#include <utility>

namespace bench {
namespace {

double NanosecondsPer(benchmark::TimeUnit unit) {
  switch (unit) {
    case benchmark::kNanosecond:
      return 1.0;
    case benchmark::kMicrosecond:
      return 1e3;
    case benchmark::kMillisecond:
      return 1e6;
    case benchmark::kSecond:
      return 1e9;
  }
  return 1.0;
}

}  // namespace

SummaryReporter::SummaryReporter(std::vector<ModelSize> costSizes,
                                 std::vector<ScalingResult> scaling)
    : costSizes_(std::move(costSizes)), scaling_(std::move(scaling)) {}

void SummaryReporter::ReportRuns(const std::vector<Run>& reports) {
  ConsoleReporter::ReportRuns(reports);
  for (const Run& run : reports) {
    if (run.error_occurred) {
      results_.anyFailed = true;
      continue;
    }
    // The median, as the results page takes it from the JSON report.
    const bool aggregate = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
    // With more than one repetition the single iterations are skipped, as their median stands for
    // them.
    const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
    if (!aggregate && !single) {
      continue;
    }
    BenchmarkResult result;
    // The adjusted time is in the run's own unit: 2.5 in microseconds is kept as 2500.
    result.nanoseconds = run.GetAdjustedRealTime() * NanosecondsPer(run.time_unit);
    for (const auto& [counterName, counter] : run.counters) {
      result.counters[counterName] = counter.value;
    }
    results_.byName[run.run_name.function_name] = std::move(result);
  }
}

void SummaryReporter::Finalize() {
  targetsMet_ = PrintSummary(GetOutputStream(), results_, costSizes_, scaling_);
}

}  // namespace bench
