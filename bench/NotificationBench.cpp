// Time of one selection-change notification handled by the cross-highlight
// command, against the baseline that makes the same host calls without a
// command; how the command's time per insertion grows with the size; how the
// host services grow. Exit status 1 when a target is not met, 2 when nothing
// could be measured: no plug-in, or a baseline that is not the command's floor.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BaselineSubscriber.h"
#include "EditorWorld.h"
#include "HostServiceGrowth.h"
#include "SameHostCalls.h"
#include "SummaryReporter.h"
#include "standin/Violations.h"

namespace {

using bench::EditorWorld;
using bench::Model;
using bench::WorldSize;
using Clock = std::chrono::steady_clock;

const std::vector<WorldSize> CostSizes = {{1, 1}, {10, 10}, {100, 100}, {1000, 100}, {10000, 10}};
// 10^3 to 10^6 highlighted entries, 100 associates each.
const std::vector<WorldSize> ScalingSizes = {{10, 100}, {100, 100}, {1000, 100}, {10000, 100}};

// The last pass must have left each associate highlighted once, and the host
// must have caught nothing wrong, or the time is of something else.
bool Concluded(benchmark::State& state, const std::vector<const Model*>& models, bool second) {
  const std::vector<std::string> reports = standin::Violations::Take();
  if (!reports.empty()) {
    state.SkipWithError(("the host reported: " + reports.front()).c_str());
    return false;
  }
  for (const Model* model : models) {
    for (const standin::HighlightSet* highlight :
         {model->Highlight(), second ? model->SecondHighlight() : model->Highlight()}) {
      if (static_cast<long long>(highlight->Size()) != model->Entries()) {
        state.SkipWithError("a highlight set does not hold each associate");
        return false;
      }
    }
  }
  return true;
}

double SecondsOf(const std::function<void()>& step) {
  const Clock::time_point start = Clock::now();
  step();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The command and the baseline of one model past their first passes: from
// then on each pass takes out what the one before put in.
class Sides {
 public:
  // Whichever side makes its first pass first ends up with the other heap
  // layout, which alone shifts the ratio by a few percent at 10^5 entries.
  Sides(const EditorWorld& world, Model& model, bool commandFirst)
      : model_(model),
        command_(world.CreateCommand(model)),
        baseline_(new bench::BaselineSubscriber(model.SecondSelection(), model.SecondHighlight())) {
    if (commandFirst) {
      model.Notify();
      model.NotifySecond();
    } else {
      model.NotifySecond();
      model.Notify();
    }
  }
  Sides(const Sides&) = delete;
  Sides& operator=(const Sides&) = delete;
  ~Sides() {
    if (command_ != nullptr) {
      EditorWorld::EndCommand(command_);
    }
    baseline_->Release();
    model_.UseFreshHighlightSets();
  }
  bool HasCommand() const { return command_ != nullptr; }

 private:
  Model& model_;
  QELBaseUnknown* command_;
  bench::BaselineSubscriber* baseline_;
};

// In turns, one notification to the command, then one to the baseline, so
// that whatever else the machine does weighs on both alike; half of the
// iterations with each side first to make its first pass. Only the
// notifications are timed.
void MeasureCost(benchmark::State& state, WorldSize size) {
  const EditorWorld& world = bench::SharedWorld(bench::BenchmarkName("cost", size), {size});
  Model& model = world.ModelAt(0);
  auto sides = std::make_unique<Sides>(world, model, true);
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
      sides = std::make_unique<Sides>(world, model, false);
    }
    const double forCommand = SecondsOf([&] { model.Notify(); });
    baselineSeconds += SecondsOf([&] { model.NotifySecond(); });
    commandSeconds += forCommand;
    state.SetIterationTime(forCommand);
  }
  const bool concluded = Concluded(state, {&model}, true);
  sides.reset();
  if (concluded) {
    using benchmark::Counter;
    state.counters["entries"] = static_cast<double>(model.Entries());
    state.counters["command"] = Counter(commandSeconds, Counter::kAvgIterations);
    state.counters["baseline"] = Counter(baselineSeconds, Counter::kAvgIterations);
    state.counters["ratio"] = commandSeconds / baselineSeconds;
  }
}

// The command alone, as the host would run it, each size in a world of its own.
void MeasureScaling(benchmark::State& state, WorldSize size) {
  const EditorWorld& world = bench::SharedWorld(bench::BenchmarkName("scaling", size), {size});
  Model& model = world.ModelAt(0);
  QELBaseUnknown* command = world.CreateCommand(model);
  if (command == nullptr) {
    state.SkipWithError("the factory entry made no command");
    return;
  }
  model.Notify();
  for (auto _ : state) {
    model.Notify();
  }
  const bool concluded = Concluded(state, {&model}, false);
  EditorWorld::EndCommand(command);
  model.UseFreshHighlightSets();
  if (concluded) {
    const auto entries = static_cast<double>(model.Entries());
    state.counters["entries"] = entries;
    state.counters["per_insertion"] = benchmark::Counter(
        entries, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 2;
  }
  const auto plugin = bench::LoadPlugin("notification_bench");
  if (!plugin) {
    return 2;
  }
  // With the journal on, then off again: no timed pass is journaled.
  const std::string difference = bench::CompareHostCalls(3, 2);
  if (!difference.empty()) {
    std::fprintf(stderr, "notification_bench: the baseline is not the command's floor: %s\n",
                 difference.c_str());
    return 2;
  }

  // Smallest first, on a fresh heap: a world built where a larger one was
  // freed lies scattered, which slows a small world more than a large one and
  // would flatter the scaling.
  for (const WorldSize& size : ScalingSizes) {
    benchmark::RegisterBenchmark(bench::BenchmarkName("scaling", size).c_str(), MeasureScaling,
                                 size)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime()
        ->ComputeStatistics("min", bench::Fastest);
  }
  for (const WorldSize& size : CostSizes) {
    benchmark::RegisterBenchmark(bench::BenchmarkName("cost", size).c_str(), MeasureCost, size)
        ->Unit(benchmark::kMicrosecond)
        ->UseManualTime();
  }
  bench::RegisterGrowthBenchmarks();
  bench::SummaryReporter reporter(CostSizes, ScalingSizes);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  bench::DropSharedWorld();
  return reporter.TargetsMet() ? 0 : 1;
}
