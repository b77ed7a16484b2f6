/*
 * Builds every model and its command and baseline pair first, then times them in interleaved
 * rounds and reduces the times to medians. The vectors of sizes, models, pairs and series run in
 * parallel, so one index names the same size in each. A round first fills its raw times, and only
 * then turns them into growth against index 0, which makes the first size given the reference. A
 * failure yields an empty result rather than a partial one.
 */
#include "InsertionScaling.h"

#include <algorithm>
#include <chrono>
#include <memory>

#include "CommandBesideBaseline.h"
#include "EditorWorld.h"
#include "TimeLimit.h"

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

// Fixes the work of a batch, not its notifications: 1000 entries are notified 1000 times, 1000000
// entries once.
const long long InsertionsPerBatch = 1000000;

// Takes a copy because sorting reorders it. The values must not be empty, so at least one round
// has to be kept.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

// Nanoseconds per insertion of one batch, after an untimed notification that
// brings the size's own data back into the caches.
template <typename Notify>
double TimeBatch(const Model& model, Notify notify) {
  // A model with more entries than a batch still gets one notification. The model must have at
  // least one entry, as its count is the divisor.
  const long long notifications = std::max(1LL, InsertionsPerBatch / model.Entries());
  notify();
  const Clock::time_point start = Clock::now();
  for (long long notification = 0; notification < notifications; ++notification) {
    notify();
  }
  const double nanoseconds = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
  // Divides by the insertions made, since the division above rounds down: 3000 entries give 333
  // notifications and 999000 insertions.
  return nanoseconds / static_cast<double>(notifications * model.Entries());
}

struct Series {
  std::vector<double> perInsertion;
  std::vector<double> growth;

  // The growth is a median of ratios taken within a round, so a slow spell that covers a whole
  // round largely cancels out.
  ScalingSide Medians() const { return {Median(perInsertion), Median(growth)}; }
};

}  // namespace

std::vector<ScalingResult> MeasureInsertionScaling(const std::vector<ModelSize>& sizes, int rounds,
                                                   std::string& error) {
  // Declared before the pairs, so it is destroyed after them.
  EditorWorld world;
  std::vector<Model*> models;
  for (const ModelSize& size : sizes) {
    AtStage("scaling/" + size.Shape() + ", its model built");
    models.push_back(&world.AddModel(size.selected, size.associatesEach));
  }
  // Each pair makes its first passes as it is made, smallest first.
  std::vector<std::unique_ptr<CommandBesideBaseline>> sides;
  for (std::size_t index = 0; index < models.size(); ++index) {
    AtStage("scaling/" + sizes[index].Shape() + ", its first passes");
    sides.push_back(std::make_unique<CommandBesideBaseline>(world, *models[index], true));
    if (!sides.back()->HasCommand()) {
      error = "the factory entry made no command";
      return {};
    }
  }

  const std::size_t count = models.size();
  std::vector<Series> command(count);
  std::vector<Series> baseline(count);
  // Round 0 is the warm-up, and is not kept.
  for (int round = 0; round <= rounds; ++round) {
    std::vector<double> commandTimes(count);
    std::vector<double> baselineTimes(count);
    for (std::size_t turn = 0; turn < count; ++turn) {
      // With four sizes, round 1 visits 1, 2, 3, 0, so no size keeps the same place in every
      // round.
      const std::size_t index = (turn + static_cast<std::size_t>(round)) % count;
      AtStage("scaling/" + sizes[index].Shape() + ", round " + std::to_string(round));
      const CommandBesideBaseline& pair = *sides[index];
      const Model& model = *models[index];
      const auto timeCommand = [&] {
        commandTimes[index] = TimeBatch(model, [&] { pair.NotifyCommand(); });
      };
      const auto timeBaseline = [&] {
        baselineTimes[index] = TimeBatch(model, [&] { pair.NotifyBaseline(); });
      };
      if (round % 2 == 0) {
        timeCommand();
        timeBaseline();
      } else {
        timeBaseline();
        timeCommand();
      }
    }
    if (round == 0) {
      continue;
    }
    // Waits for the whole round, because the rotation may time index 0 last.
    for (std::size_t index = 0; index < count; ++index) {
      command[index].perInsertion.push_back(commandTimes[index]);
      command[index].growth.push_back(commandTimes[index] / commandTimes[0]);
      baseline[index].perInsertion.push_back(baselineTimes[index]);
      baseline[index].growth.push_back(baselineTimes[index] / baselineTimes[0]);
    }
  }

  // The first model's check takes every report the host made.
  for (const Model* model : models) {
    if (const std::string problem = NotificationProblem(*model); !problem.empty()) {
      error = problem;
      return {};
    }
  }
  std::vector<ScalingResult> results;
  for (std::size_t index = 0; index < count; ++index) {
    results.push_back({sizes[index], command[index].Medians(), baseline[index].Medians()});
  }
  return results;
}

}  // namespace bench
