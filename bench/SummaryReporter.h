// The console report, followed by the summary tables of what ran: for each
// size the ratio command/baseline first, then the absolute times; then how the
// command's time per insertion grows with the size, measured before the
// benchmarks ran (notification_bench); or how the host services grow
// (host_service_bench). Each is judged against its target, and says what it
// guards.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "EditorWorld.h"
#include "HostServiceGrowth.h"
#include "InsertionScaling.h"

namespace bench {

// "cost/10x100", "scaling/10x100".
std::string BenchmarkName(const char* family, const ModelSize& size);

class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  SummaryReporter(std::vector<ModelSize> costSizes, std::vector<ScalingResult> scaling);

  void ReportRuns(const std::vector<Run>& reports) override;
  void Finalize() override;

  // Whether every target was met by what ran, and nothing failed.
  bool TargetsMet() const { return targetsMet_; }

 private:
  struct Result {
    double nanoseconds;  // real time per iteration
    std::map<std::string, double> counters;
  };

  const Result* ResultOf(const std::string& name) const;
  void PrintCostTable(std::ostream& out);
  void PrintScalingTable(std::ostream& out);
  void PrintGrowthTable(std::ostream& out);

  std::vector<ModelSize> costSizes_;
  std::vector<ScalingResult> scaling_;
  // Of repeated runs, the median.
  std::map<std::string, Result> results_;
  bool targetsMet_ = true;
};

}  // namespace bench
