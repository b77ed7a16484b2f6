// The instructions of the notifications the cost benchmark times, counted
// under callgrind: at each size of the cost table, and then of the scaling
// that it lacks (10^3 and 10^6 entries), past both sides' first passes, a few
// notifications to the command and as many to the baseline, in turns as they
// are timed. Each side's are collected apart and dumped with a label
// "command 10x10 2" (side, size, notifications) that instruction_report reads.
// With "--counting delivery", the stand-in's event service alone instead, not
// the plug-in: a notification to n subscribers that only count it, for the n
// of the host services' growth ("delivery 1000 2"). Run it as scripts/bench.sh
// does: valgrind --tool=callgrind --instr-atstart=no --collect-atstart=no
// --callgrind-out-file=DIR/notifications notification_instructions
// [--plugin PATH] [--counting notifications|delivery] [--time-limit SECONDS]
// [--size-time-limit SECONDS]; past either limit it stops, naming the size.
#include <valgrind/callgrind.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchmarkSizes.h"
#include "CommandBesideBaseline.h"
#include "EditorWorld.h"
#include "PluginSide.h"
#include "ProgramOptions.h"
#include "TimeLimit.h"
#include "standin/Violations.h"

namespace {

// Every notification past the first passes costs the same: two at each size
// of the cost table show it, and one is enough at the scaling's other sizes.
const int Notifications = 2;
const int NotificationsBeyondTheCostTable = 1;

// By default, for a run by hand: several times what the real command takes
// under callgrind on one core. A command that grows too fast in its own code
// is stopped at the size where it does.
const double DefaultSeconds = 900.0;
const double DefaultSecondsPerSize = 300.0;

// A side's notifications collected, the other side's run in turns uncounted.
// Only what is collected runs instrumented: callgrind runs the rest several
// times faster, and what it counts is the same.
void CountOneSide(const bench::CommandBesideBaseline& sides, bool command, int notifications) {
  for (int notification = 0; notification < notifications; ++notification) {
    if (!command) {
      sides.NotifyCommand();
    }
    CALLGRIND_START_INSTRUMENTATION;
    CALLGRIND_TOGGLE_COLLECT;
    if (command) {
      sides.NotifyCommand();
    } else {
      sides.NotifyBaseline();
    }
    CALLGRIND_TOGGLE_COLLECT;
    CALLGRIND_STOP_INSTRUMENTATION;
    if (command) {
      sides.NotifyBaseline();
    }
  }
}

std::string Label(const char* side, const bench::ModelSize& size, int notifications) {
  return std::string(side) + " " + size.Shape() + " " + std::to_string(notifications);
}

}  // namespace

int main(int argc, char** argv) {
  std::string pluginPath;
  std::string counting = "notifications";
  std::string error;
  std::unique_ptr<bench::TimeLimit> limit;
  double secondsPerSize = DefaultSecondsPerSize;
  if (!bench::TakeOption(argc, argv, "--plugin", pluginPath, error) ||
      !bench::TakeOption(argc, argv, "--counting", counting, error) ||
      !bench::TakeTimeLimit(argc, argv, "notification_instructions", DefaultSeconds, limit,
                            error) ||
      !bench::TakeSecondsOption(argc, argv, "--size-time-limit", secondsPerSize, error) ||
      argc > 1 || (counting != "notifications" && counting != "delivery")) {
    return bench::RefuseArguments(
        "notification_instructions",
        argc > 1 || !error.empty()
            ? bench::LeftOverProblem(error, argc, argv)
            : "--counting wants notifications or delivery, not \"" + counting + "\"",
        "notification_instructions [--plugin PATH] [--counting notifications|delivery] "
        "[--time-limit SECONDS] [--size-time-limit SECONDS], under valgrind --tool=callgrind");
  }
  if (RUNNING_ON_VALGRIND == 0) {
    std::fprintf(stderr,
                 "notification_instructions: counts only under valgrind --tool=callgrind "
                 "--instr-atstart=no --collect-atstart=no (scripts/bench.sh runs it so)\n");
    return 2;
  }
  if (!bench::UsePlugin("notification_instructions", pluginPath)) {
    return 2;
  }
  // One or the other: the plug-in's notifications, or the stand-in's delivery.
  const bool countsNotifications = counting == "notifications";
  const std::vector<bench::ModelSize> noSizes;
  const std::vector<int> noCounts;
  for (const bench::ModelSize& size : countsNotifications ? bench::CountedSizes() : noSizes) {
    bench::AtStage("the notifications at " + size.Shape(), secondsPerSize);
    bench::EditorWorld world;
    bench::Model& model = world.AddModel(size.selected, size.associatesEach);
    const int notifications =
        bench::InCostTable(size) ? Notifications : NotificationsBeyondTheCostTable;
    {
      const bench::CommandBesideBaseline sides(world, model, true);
      if (!sides.HasCommand()) {
        std::fprintf(stderr, "notification_instructions: the factory entry made no command\n");
        return 2;
      }
      // The first passes took nothing out: one more of each binds the calls
      // that do, so that what is counted is what every later notification costs.
      sides.NotifyCommand();
      sides.NotifyBaseline();
      for (const bool command : {true, false}) {
        CountOneSide(sides, command, notifications);
        // The host must have caught nothing, and both sets hold every associate.
        if (const std::string problem = bench::NotificationProblem(model); !problem.empty()) {
          std::fprintf(stderr, "notification_instructions: %s\n", problem.c_str());
          return 2;
        }
        // Held in a variable: the request reads the text after its statement.
        const std::string label = Label(command ? "command" : "baseline", size, notifications);
        CALLGRIND_DUMP_STATS_AT(label.c_str());
      }
    }
  }
  for (const int count : countsNotifications ? noCounts : bench::GrowthSizes()) {
    bench::AtStage("event delivery to " + std::to_string(count) + " subscribers", secondsPerSize);
    bench::EditorWorld world;
    const bench::Model& model = world.AddModel(1, 1);
    const bench::Subscribers subscribers = bench::Subscribe(model.Selection()->Object(), count);
    CALLGRIND_START_INSTRUMENTATION;
    model.Notify();
    for (int notification = 0; notification < Notifications; ++notification) {
      CALLGRIND_TOGGLE_COLLECT;
      model.Notify();
      CALLGRIND_TOGGLE_COLLECT;
    }
    const std::vector<std::string> reports = standin::Violations::Take();
    if (!reports.empty() ||
        bench::pluginside::Heard(subscribers.back().get()) != Notifications + 1) {
      std::fprintf(stderr, "notification_instructions: delivery to %d: %s\n", count,
                   reports.empty() ? "a subscriber missed notifications"
                                   : ("the host reported: " + reports.front()).c_str());
      return 2;
    }
    const std::string label =
        "delivery " + std::to_string(count) + " " + std::to_string(Notifications);
    CALLGRIND_DUMP_STATS_AT(label.c_str());
    CALLGRIND_STOP_INSTRUMENTATION;
  }
  return 0;
}
