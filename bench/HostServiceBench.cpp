// The stand-in's own benchmark, not the plug-in's: how the host services the
// command and the baseline both call grow with what they hold (dictionary,
// component registry, event service, list, highlight set), so that the
// plug-in's growth figures measure the plug-in. The plug-in is loaded only to
// make the commands one service is timed with. "--plugin PATH" loads another
// build; past "--time-limit SECONDS" the run stops with exit status 3,
// naming the benchmark and the size. Exit status 1 when a service grows
// faster than its limit, 2 when nothing could be measured.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "EditorWorld.h"
#include "HostServiceGrowth.h"
#include "ProgramOptions.h"
#include "SummaryReporter.h"
#include "TimeLimit.h"

namespace {

// Several times what the services take on one core.
const double DefaultSeconds = 600.0;

}  // namespace

int main(int argc, char** argv) {
  std::string pluginPath;
  std::string error;
  std::unique_ptr<bench::TimeLimit> limit;
  if (!bench::TakeOption(argc, argv, "--plugin", pluginPath, error) ||
      !bench::TakeTimeLimit(argc, argv, "host_service_bench", DefaultSeconds, limit, error)) {
    std::fprintf(stderr, "host_service_bench: %s\n", error.c_str());
    return 2;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 2;
  }
  if (!bench::UsePlugin("host_service_bench", pluginPath)) {
    return 2;
  }
  bench::RegisterGrowthBenchmarks();
  bench::SummaryReporter reporter({}, {});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  bench::DropSharedWorld();
  return reporter.TargetsMet() ? 0 : 1;
}
