// Time of one selection-change notification handled by the cross-highlight
// command, against the baseline that makes the same host calls without a
// command; how the command's time per insertion grows with the size (the
// host services' own growth is host_service_bench's). "--plugin PATH"
// measures another build of the command; "--scaling-data FILE" writes the
// scaling's medians for the results page and its plot (ScalingData.h); past
// "--time-limit SECONDS" the run stops with exit status 3, naming the
// benchmark and the size it was at. Exit status 1 when a target is not met,
// 2 when nothing could be measured: no plug-in, or a baseline that is not the
// command's floor.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BenchmarkSizes.h"
#include "CommandBesideBaseline.h"
#include "EditorWorld.h"
#include "InsertionScaling.h"
#include "ProgramOptions.h"
#include "SameHostCalls.h"
#include "ScalingData.h"
#include "SummaryReporter.h"
#include "TimeLimit.h"

namespace {

using bench::EditorWorld;
using bench::Model;
using bench::ModelSize;
using Clock = std::chrono::steady_clock;

// Rounds of the scaling measurement, after its warm-up.
const int ScalingRounds = 9;

// Several times what a whole run takes on one core.
const double DefaultSeconds = 900.0;

// The last pass must have left each associate highlighted once, and the host
// must have caught nothing wrong, or the time is of something else.
bool Concluded(benchmark::State& state, const Model& model) {
  const std::string problem = bench::NotificationProblem(model);
  if (!problem.empty()) {
    state.SkipWithError(problem.c_str());
    return false;
  }
  return true;
}

double SecondsOf(const std::function<void()>& step) {
  const Clock::time_point start = Clock::now();
  step();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// In turns, one notification to the command, then one to the baseline, so
// that whatever else the machine does weighs on both alike; half of the
// iterations with each side first to make its first pass. Only the
// notifications are timed.
void MeasureCost(benchmark::State& state, ModelSize size) {
  bench::AtStage(bench::BenchmarkName("cost", size));
  const EditorWorld& world = bench::SharedWorld(bench::BenchmarkName("cost", size), {size});
  Model& model = world.ModelAt(0);
  auto sides = std::make_unique<bench::CommandBesideBaseline>(world, model, true);
  if (!sides->HasCommand()) {
    state.SkipWithError("the factory entry made no command");
    return;
  }
  const benchmark::IterationCount half = state.max_iterations / 2;
  benchmark::IterationCount done = 0;
  double commandSeconds = 0.0;
  double baselineSeconds = 0.0;
  for (auto _ : state) {
    if (done++ == half && half > 0) {
      sides.reset();
      sides = std::make_unique<bench::CommandBesideBaseline>(world, model, false);
    }
    const double forCommand = SecondsOf([&] { sides->NotifyCommand(); });
    baselineSeconds += SecondsOf([&] { sides->NotifyBaseline(); });
    commandSeconds += forCommand;
    state.SetIterationTime(forCommand);
  }
  const bool concluded = Concluded(state, model);
  sides.reset();
  if (concluded) {
    using benchmark::Counter;
    state.counters["entries"] = static_cast<double>(model.Entries());
    state.counters["command"] = Counter(commandSeconds, Counter::kAvgIterations);
    state.counters["baseline"] = Counter(baselineSeconds, Counter::kAvgIterations);
    state.counters["ratio"] = commandSeconds / baselineSeconds;
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string pluginPath;
  std::string scalingData;
  std::string error;
  std::unique_ptr<bench::TimeLimit> limit;
  if (!bench::TakeOption(argc, argv, "--plugin", pluginPath, error) ||
      !bench::TakeOption(argc, argv, "--scaling-data", scalingData, error) ||
      !bench::TakeTimeLimit(argc, argv, "notification_bench", DefaultSeconds, limit, error)) {
    std::fprintf(stderr, "notification_bench: %s\n", error.c_str());
    return 2;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 2;
  }
  if (!bench::UsePlugin("notification_bench", pluginPath)) {
    return 2;
  }
  // The baseline is the command's floor, or nothing is measured: on a small
  // world first, then at every size of the cost table once the scaling, which
  // wants a fresh heap, has run. No timed pass is journaled.
  const auto sameHostCalls = [](const ModelSize& size) {
    bench::AtStage("the journal check at " + bench::BenchmarkName("cost", size));
    const std::string difference = bench::CompareHostCalls(size.selected, size.associatesEach);
    if (!difference.empty()) {
      std::fprintf(stderr,
                   "notification_bench: the baseline is not the command's floor at %s: %s\n",
                   bench::BenchmarkName("cost", size).c_str(), difference.c_str());
    }
    return difference.empty();
  };
  if (!sameHostCalls({3, 2})) {
    return 2;
  }
  // Smallest first, on a fresh heap: a world built where a larger one was
  // freed lies scattered, which slows a small world more than a large one and
  // would flatter the scaling.
  const std::vector<bench::ScalingResult> scaling =
      bench::MeasureInsertionScaling(bench::ScalingSizes(), ScalingRounds, error);
  if (scaling.empty()) {
    std::fprintf(stderr, "notification_bench: scaling: %s\n", error.c_str());
    return 1;
  }
  if (!scalingData.empty() && !bench::WriteScalingData(scalingData, scaling)) {
    std::fprintf(stderr, "notification_bench: %s: cannot be written\n", scalingData.c_str());
    return 2;
  }
  for (const ModelSize& size : bench::CostSizes()) {
    if (!sameHostCalls(size)) {
      return 2;
    }
  }

  for (const ModelSize& size : bench::CostSizes()) {
    benchmark::RegisterBenchmark(bench::BenchmarkName("cost", size).c_str(), MeasureCost, size)
        ->Unit(benchmark::kMicrosecond)
        ->UseManualTime();
  }
  bench::SummaryReporter reporter(bench::CostSizes(), scaling);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  bench::DropSharedWorld();
  return reporter.TargetsMet() ? 0 : 1;
}
