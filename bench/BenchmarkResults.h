// What a Google Benchmark program's runs came to, by benchmark name
// ("cost/10x100"): of repeated runs the median, its real time per iteration
// and its counters. The console reporter fills it as the runs end; the
// results page reads it back from the program's JSON report.
#pragma once

#include <map>
#include <string>

namespace bench {

struct BenchmarkResult {
  double nanoseconds = 0.0;  // real time per iteration
  std::map<std::string, double> counters;
};

struct BenchmarkResults {
  std::map<std::string, BenchmarkResult> byName;
  bool anyFailed = false;  // a benchmark skipped with an error

  const BenchmarkResult* Find(const std::string& name) const {
    const auto found = byName.find(name);
    return found == byName.end() ? nullptr : &found->second;
  }
};

// Reads the JSON report of --benchmark_out=PATH --benchmark_out_format=json
// into `results`; false with what is wrong, and where, in `error`.
bool ReadBenchmarkJson(const std::string& path, BenchmarkResults& results, std::string& error);

// The same from the report's text, `where` naming it in errors.
bool ParseBenchmarkJson(const std::string& text, const std::string& where,
                        BenchmarkResults& results, std::string& error);

}  // namespace bench
