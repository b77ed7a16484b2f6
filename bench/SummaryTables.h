// The summary tables of the timed programs, each judged against its target
// and saying what it guards: for each size of the cost table the ratio
// command/baseline, then the absolute times; how the command's time per
// insertion grows with the size; how the host services grow. Printed by the
// programs as they end and again on the results page from their JSON reports.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "BenchmarkResults.h"
#include "InsertionScaling.h"
#include "ModelSize.h"

namespace bench {

// "cost/10x100", "scaling/10x100".
std::string BenchmarkName(const char* family, const ModelSize& size);

// Each prints its table and its verdict, and returns whether its target was
// met: true when none of its benchmarks ran, as with a filter that left them out.
bool PrintCostTable(std::ostream& out, const BenchmarkResults& results,
                    const std::vector<ModelSize>& costSizes);
bool PrintScalingTable(std::ostream& out, const std::vector<ScalingResult>& scaling);
bool PrintGrowthTable(std::ostream& out, const BenchmarkResults& results);

// The three, then the line that says whether all were met; false when a
// target was not, or a benchmark failed.
bool PrintSummary(std::ostream& out, const BenchmarkResults& results,
                  const std::vector<ModelSize>& costSizes,
                  const std::vector<ScalingResult>& scaling);

}  // namespace bench
