/*
 * Builds the same model in two worlds, one with the command subscribed and one with the baseline,
 * and compares the journals of two notifications. Each pass has its own scope, so the first
 * EditorWorld is gone before the second is made. An empty string means success; otherwise the
 * first problem found is returned and later checks are not reached.
 */
#include "SameHostCalls.h"

#include <algorithm>
#include <vector>

#include "EditorWorld.h"
#include "PluginSide.h"
#include "standin/Journal.h"
#include "standin/Violations.h"

namespace bench {
namespace {

using Lines = std::vector<std::string>;

Lines JournalOfTwoNotifications(const Model& model) {
  standin::Journal::Start();
  model.Notify();
  model.Notify();
  standin::Journal::Stop();
  return standin::Journal::Take();
}

// Only the first report is quoted, and no reports give the empty string that lets the caller go
// on.
std::string Reports(const char* who) {
  const Lines reports = standin::Violations::Take();
  return reports.empty() ? std::string()
                         : std::string(who) + " made the host report: " + reports[0];
}

}  // namespace

std::string CompareHostCalls(int selected, int associatesEach) {
  Lines command;
  {
    EditorWorld world;
    const Model& model = world.AddModel(selected, associatesEach);
    standin::HostObject* created = world.CreateCommand(model);
    if (created == nullptr) {
      return "the factory entry made no command";
    }
    // Journalled between creation and EndCommand, so that set-up and teardown calls stay out of
    // the comparison.
    command = JournalOfTwoNotifications(model);
    EditorWorld::EndCommand(created);
    if (std::string reported = Reports("the command"); !reported.empty()) {
      return reported;
    }
  }
  Lines baseline;
  {
    EditorWorld world;
    const Model& model = world.AddModel(selected, associatesEach);
    standin::HostObject* subscriber =
        pluginside::NewBaseline(model.Selection()->Object(), model.Highlight()->Object());
    baseline = JournalOfTwoNotifications(model);
    pluginside::Release(subscriber);
    if (std::string reported = Reports("the baseline"); !reported.empty()) {
      return reported;
    }
  }

  // Both passes must have highlighted everything, or the journals prove little.
  const auto insertions = std::count_if(
      command.begin(), command.end(),
      [](const std::string& line) { return line.rfind("highlight.Insert(", 0) == 0; });
  // With 2 selected and 3 associates each, the two passes must make 12 insertions.
  if (insertions != 2LL * selected * associatesEach) {
    return "the command made " + std::to_string(insertions) + " insertions in two passes, not " +
           std::to_string(2LL * selected * associatesEach);
  }
  // The four-iterator form stops at the shorter journal's end, so either iterator may be an end.
  const auto [commandLine, baselineLine] =
      std::mismatch(command.begin(), command.end(), baseline.begin(), baseline.end());
  if (commandLine == command.end() && baselineLine == baseline.end()) {
    return std::string();
  }
  // Counted from 1: a difference at index 0 is host call 1.
  const auto line = std::to_string(commandLine - command.begin() + 1);
  return "host call " + line + ": the command made \"" +
         (commandLine == command.end() ? std::string("nothing") : *commandLine) +
         "\", the baseline \"" +
         (baselineLine == baseline.end() ? std::string("nothing") : *baselineLine) + "\"";
}

}  // namespace bench
