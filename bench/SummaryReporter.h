// The console report, followed by the summary tables of what ran
// (SummaryTables.h), each judged against its target: the timed programs'
// own verdict, which the results page makes again from their JSON reports.
#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchmarkResults.h"
#include "InsertionScaling.h"
#include "ModelSize.h"
#include "SummaryTables.h"

namespace bench {

class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  SummaryReporter(std::vector<ModelSize> costSizes, std::vector<ScalingResult> scaling);

  void ReportRuns(const std::vector<Run>& reports) override;
  void Finalize() override;

  // Whether every target was met by what ran, and nothing failed.
  bool TargetsMet() const { return targetsMet_; }

 private:
  std::vector<ModelSize> costSizes_;
  std::vector<ScalingResult> scaling_;
  BenchmarkResults results_;
  bool targetsMet_ = true;
};

}  // namespace bench
