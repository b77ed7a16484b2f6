#include "HostServiceGrowth.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <utility>

#include "EditorWorld.h"
#include "PluginSide.h"
#include "SummaryReporter.h"
#include "TimeLimit.h"
#include "standin/ComponentRegistry.h"
#include "standin/FactoryDictionary.h"
#include "standin/Violations.h"

namespace bench {
namespace {

const char* const CommandName = "QELPrtTRCrossHighlightCmd";

void Conclude(benchmark::State& state, long long operationsPerIteration) {
  const std::vector<std::string> reports = standin::Violations::Take();
  if (!reports.empty()) {
    state.SkipWithError(("the host reported: " + reports.front()).c_str());
    return;
  }
  state.counters["per_operation"] = benchmark::Counter(
      static_cast<double>(operationsPerIteration),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Finding the command's entry among `size` others.
void DictionaryLookUp(benchmark::State& state, int size) {
  void* const command = standin::FactoryDictionary::Find(CommandName);
  std::vector<int> functions(static_cast<std::size_t>(size));
  for (int index = 0; index < size; ++index) {
    const std::string name = "Entry" + std::to_string(index);
    pluginside::EnterInDictionary(name.c_str(), &functions[static_cast<std::size_t>(index)]);
  }
  const std::string name = CommandName;
  for (auto _ : state) {
    benchmark::DoNotOptimize(standin::FactoryDictionary::Find(name));
  }
  // Entries stay for the life of the process: start again with the command's alone.
  standin::FactoryDictionary::Clear();
  pluginside::EnterInDictionary(CommandName, command);
  Conclude(state, 1);
}

// Making and releasing the associative-highlight component among `size` others.
void ComponentLookUp(benchmark::State& state, int size) {
  SharedWorld("growth", {{1, 1}});
  for (int index = 0; index < size; ++index) {
    standin::ComponentRegistry::Register("Component" + std::to_string(index),
                                         [] { return standin::MadeComponent(); });
  }
  for (auto _ : state) {
    if (!pluginside::InstantiateAndRelease("QELTerRUVBiDiHighlight")) {
      state.SkipWithError("the component was not made");
      break;
    }
  }
  for (int index = 0; index < size; ++index) {
    standin::ComponentRegistry::Unregister("Component" + std::to_string(index));
  }
  Conclude(state, 1);
}

// One notification to `size` subscribers, per subscriber.
void EventDelivery(benchmark::State& state, int size) {
  const Model& model = SharedWorld("growth", {{1, 1}}).ModelAt(0);
  const Subscribers subscribers = Subscribe(model.Selection()->Object(), size);
  for (auto _ : state) {
    model.Notify();
  }
  if (pluginside::Heard(subscribers.front().get()) != static_cast<long>(state.iterations())) {
    state.SkipWithError("a subscriber missed notifications");
  }
  Conclude(state, size);
}

// Making a command, which subscribes, and ending it, while `size` others are subscribed.
void Subscription(benchmark::State& state, int size) {
  const EditorWorld& world = SharedWorld("growth", {{1, 1}});
  const Model& model = world.ModelAt(0);
  const Subscribers subscribers = Subscribe(model.Selection()->Object(), size);
  for (auto _ : state) {
    EditorWorld::EndCommand(world.CreateCommand(model));
  }
  Conclude(state, 1);
}

// Appending `size` entries to a list that starts empty, per entry.
void ListGrowth(benchmark::State& state, int size) {
  for (auto _ : state) {
    pluginside::AppendAndEmpty(size);
  }
  Conclude(state, size);
}

// Inserting `size` objects into a highlight set and taking them out again, per object.
void HighlightRemoval(benchmark::State& state, int size) {
  const EditorWorld& world = SharedWorld("growth/highlight/" + std::to_string(size), {{1, size}});
  const Model& model = world.ModelAt(0);
  standin::HostObject* highlight = model.Highlight()->Object();
  standin::HostObject* selected = model.Selection()->Elements().at(0);
  const std::vector<standin::HostObject*> objects = world.Associations().associates.at(selected);
  std::vector<standin::HostObject*> paths;
  for (standin::HostObject* object : objects) {
    paths.push_back(pluginside::PathElementOf(object));
  }
  for (auto _ : state) {
    pluginside::InsertAndRemove(highlight, objects, paths);
  }
  for (standin::HostObject* path : paths) {
    pluginside::Release(path);
  }
  Conclude(state, size);
}

using Measure = void (*)(benchmark::State&, int);

// 1 for a service whose time grows with its work; an n log n one fits about
// 1.13 over n = 10^2 to 10^5, a quadratic one 2. Not 1.05: on a machine
// shared with other work, one size's median alone has moved a linear
// service's fit from 0.96 to 1.05 (list growth, whose 800 KB blocks come
// fresh from the system at 10^5; component creation).
const double LinearLimit = 1.10;
// Delivery calls 10^5 subscribers, each an object of its own, and their
// records: over 10 MiB, past the caches, so that each call waits on memory and
// its time rises with whatever else uses the memory. Its instructions are
// judged instead (notification_instructions counts them).
const double JudgedByInstructions = 0.0;

const std::vector<std::pair<GrowthService, Measure>>& Services() {
  static const std::vector<std::pair<GrowthService, Measure>> services = {
      {{"dictionary", "dictionary look-up among n entries", LinearLimit}, &DictionaryLookUp},
      {{"component", "component creation among n factories", LinearLimit}, &ComponentLookUp},
      {{"delivery", "event delivery to n subscribers, per subscriber", JudgedByInstructions},
       &EventDelivery},
      {{"subscription", "command made and ended beside n subscribers", LinearLimit}, &Subscription},
      {{"list", "list growth to n entries, per append", LinearLimit}, &ListGrowth},
      {{"highlight", "n insertions into a highlight set and removals, per object", LinearLimit},
       &HighlightRemoval},
  };
  return services;
}

}  // namespace

const std::vector<GrowthService>& GrowthServices() {
  static const std::vector<GrowthService> services = [] {
    std::vector<GrowthService> listed;
    for (const auto& [service, measure] : Services()) {
      listed.push_back(service);
    }
    return listed;
  }();
  return services;
}

void RegisterGrowthBenchmarks() {
  for (const auto& [service, measure] : Services()) {
    for (int size : GrowthSizes()) {
      const std::string name = "growth/" + service.name + "/" + std::to_string(size);
      benchmark::RegisterBenchmark(
          name.c_str(),
          [name, measure = measure](benchmark::State& state, int n) {
            AtStage(name);
            measure(state, n);
          },
          size)
          ->Unit(benchmark::kNanosecond)
          ->UseRealTime();
    }
  }
}

}  // namespace bench
