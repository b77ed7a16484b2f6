#include "InsertionScaling.h"

#include <algorithm>
#include <chrono>

#include "standin/Violations.h"

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

const long long InsertionsPerBatch = 1000000;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

// Nanoseconds per insertion of one batch, after an untimed notification that
// brings the size's own data back into the caches.
double TimeBatch(const Model& model) {
  const long long notifications = std::max(1LL, InsertionsPerBatch / model.Entries());
  model.Notify();
  const Clock::time_point start = Clock::now();
  for (long long notification = 0; notification < notifications; ++notification) {
    model.Notify();
  }
  const double nanoseconds = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
  return nanoseconds / static_cast<double>(notifications * model.Entries());
}

}  // namespace

std::vector<ScalingResult> MeasureInsertionScaling(const std::vector<WorldSize>& sizes, int rounds,
                                                   std::string& error) {
  EditorWorld world;
  std::vector<Model*> models;
  std::vector<standin::HostObject*> commands;
  for (const WorldSize& size : sizes) {
    models.push_back(&world.AddModel(size.selected, size.associatesEach));
  }
  for (const Model* model : models) {
    commands.push_back(world.CreateCommand(*model));
  }
  const auto endCommands = [&] {
    for (standin::HostObject* command : commands) {
      if (command != nullptr) {
        EditorWorld::EndCommand(command);
      }
    }
  };
  if (std::count(commands.begin(), commands.end(), nullptr) > 0) {
    endCommands();
    error = "the factory entry made no command";
    return {};
  }

  const std::size_t count = models.size();
  std::vector<std::vector<double>> perInsertion(count);
  std::vector<std::vector<double>> growth(count);
  // Round 0 is the warm-up, and is not kept.
  for (int round = 0; round <= rounds; ++round) {
    std::vector<double> times(count);
    for (std::size_t turn = 0; turn < count; ++turn) {
      const std::size_t index = (turn + static_cast<std::size_t>(round)) % count;
      times[index] = TimeBatch(*models[index]);
    }
    if (round == 0) {
      continue;
    }
    for (std::size_t index = 0; index < count; ++index) {
      perInsertion[index].push_back(times[index]);
      growth[index].push_back(times[index] / times[0]);
    }
  }

  const std::vector<std::string> reports = standin::Violations::Take();
  for (const Model* model : models) {
    if (static_cast<long long>(model->Highlight()->Size()) != model->Entries()) {
      error = "a highlight set does not hold each associate";
    }
  }
  if (!reports.empty()) {
    error = "the host reported: " + reports.front();
  }
  endCommands();
  if (!error.empty()) {
    return {};
  }
  std::vector<ScalingResult> results;
  for (std::size_t index = 0; index < count; ++index) {
    results.push_back({sizes[index], Median(perInsertion[index]), Median(growth[index])});
  }
  return results;
}

}  // namespace bench
