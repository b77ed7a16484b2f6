// Time of one selection-change notification handled by the cross-highlight
// command, against the baseline that makes the same host calls without a
// command, and how the command's time per insertion grows with the size.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BaselineSubscriber.h"
#include "EditorWorld.h"
#include "SameHostCalls.h"
#include "SummaryReporter.h"
#include "standin/Violations.h"

namespace {

using bench::EditorWorld;
using bench::WorldSize;
using Clock = std::chrono::steady_clock;

const std::vector<WorldSize> CostSizes = {{1, 1}, {10, 10}, {100, 100}, {1000, 100}, {10000, 10}};
// 10^3 to 10^6 highlighted entries.
const std::vector<WorldSize> ScalingSizes = {{10, 100}, {100, 100}, {1000, 100}, {10000, 100}};

// Building a world of a million elements takes longer than measuring it, so
// runs of one size share the world of the last size asked for.
std::unique_ptr<EditorWorld>& CurrentWorld() {
  static std::unique_ptr<EditorWorld> world;
  return world;
}

EditorWorld& WorldOf(const WorldSize& size) {
  std::unique_ptr<EditorWorld>& world = CurrentWorld();
  if (!world || world->Selected() != size.selected ||
      world->AssociatesEach() != size.associatesEach) {
    world.reset();
    world = std::make_unique<EditorWorld>(size.selected, size.associatesEach);
  }
  return *world;
}

// The last pass must have left each associate highlighted once, and the host
// must have caught nothing wrong, or the time is of something else.
bool Concluded(benchmark::State& state, const EditorWorld& world,
               const std::vector<const standin::HighlightSet*>& highlights) {
  const std::vector<std::string> reports = standin::Violations::Take();
  if (!reports.empty()) {
    state.SkipWithError(("the host reported: " + reports.front()).c_str());
    return false;
  }
  for (const standin::HighlightSet* highlight : highlights) {
    if (static_cast<long long>(highlight->Size()) != world.Entries()) {
      state.SkipWithError("a highlight set does not hold each associate");
      return false;
    }
  }
  state.counters["entries"] = static_cast<double>(world.Entries());
  return true;
}

double SecondsOf(const std::function<void()>& step) {
  const Clock::time_point start = Clock::now();
  step();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The command and the baseline, each on its own selection and highlight set,
// past their first passes: from then on each pass takes out what the one
// before put in.
class Sides {
 public:
  // Whichever side makes its first pass first ends up with the other heap
  // layout, which alone shifts the ratio by a few percent at 10^5 entries.
  Sides(const EditorWorld& world, bool commandFirst)
      : command_(EditorWorld::CreateCommand()),
        baseline_(new bench::BaselineSubscriber(world.SecondSelection(), world.SecondHighlight())) {
    if (commandFirst) {
      world.Notify();
      world.NotifySecond();
    } else {
      world.NotifySecond();
      world.Notify();
    }
  }
  Sides(const Sides&) = delete;
  Sides& operator=(const Sides&) = delete;
  ~Sides() {
    if (command_ != nullptr) {
      EditorWorld::EndCommand(command_);
    }
    baseline_->Release();
  }
  bool HasCommand() const { return command_ != nullptr; }

 private:
  QELBaseUnknown* command_;
  bench::BaselineSubscriber* baseline_;
};

// In turns, one notification to the command, then one to the baseline, so
// that whatever else the machine does weighs on both alike; half of the
// iterations with each side first to make its first pass. Only the
// notifications are timed.
void MeasureCost(benchmark::State& state, WorldSize size) {
  EditorWorld& world = WorldOf(size);
  world.UseFreshHighlightSets();
  auto sides = std::make_unique<Sides>(world, true);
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
      world.UseFreshHighlightSets();
      sides = std::make_unique<Sides>(world, false);
    }
    const double forCommand = SecondsOf([&] { world.Notify(); });
    baselineSeconds += SecondsOf([&] { world.NotifySecond(); });
    commandSeconds += forCommand;
    state.SetIterationTime(forCommand);
  }
  sides.reset();
  if (Concluded(state, world, {world.Highlight(), world.SecondHighlight()})) {
    using benchmark::Counter;
    state.counters["command"] = Counter(commandSeconds, Counter::kAvgIterations);
    state.counters["baseline"] = Counter(baselineSeconds, Counter::kAvgIterations);
    state.counters["ratio"] = commandSeconds / baselineSeconds;
  }
}

// The command alone, as the host would run it.
void MeasureScaling(benchmark::State& state, WorldSize size) {
  EditorWorld& world = WorldOf(size);
  world.UseFreshHighlightSets();
  QELBaseUnknown* command = EditorWorld::CreateCommand();
  if (command == nullptr) {
    state.SkipWithError("the factory entry made no command");
    return;
  }
  world.Notify();
  for (auto _ : state) {
    world.Notify();
  }
  EditorWorld::EndCommand(command);
  if (Concluded(state, world, {world.Highlight()})) {
    const auto entries = static_cast<double>(world.Entries());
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
  std::string error;
  const auto plugin = bench::LoadPlugin(error);
  if (!plugin) {
    std::fprintf(stderr, "notification_bench: %s\n", error.c_str());
    return 2;
  }
  // With the journal on, then off again: no timed pass is journaled.
  const std::string difference = bench::CompareHostCalls(3, 2);
  if (!difference.empty()) {
    std::fprintf(stderr, "notification_bench: the baseline is not the command's floor: %s\n",
                 difference.c_str());
    return 1;
  }

  for (const WorldSize& size : CostSizes) {
    benchmark::RegisterBenchmark(bench::BenchmarkName("cost", size).c_str(), MeasureCost, size)
        ->Unit(benchmark::kMicrosecond)
        ->UseManualTime();
  }
  for (const WorldSize& size : ScalingSizes) {
    benchmark::RegisterBenchmark(bench::BenchmarkName("scaling", size).c_str(), MeasureScaling,
                                 size)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
  }
  bench::SummaryReporter reporter(CostSizes, ScalingSizes);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  CurrentWorld().reset();
  return reporter.TargetsMet() ? 0 : 1;
}
