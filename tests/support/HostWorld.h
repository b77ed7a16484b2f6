// A small editor world on the stand-in host, with the plug-in loaded and
// checked as the host checks it (afresh only in the first test of a process,
// since it stays loaded): the harness's run of the plug-in, with "Select"
// active, model elements made on demand, and faults injected as host events.
// What is the fixture's own is the checks at the end of each test.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "harness/EventInterpreter.h"
#include "harness/HostEvent.h"
#include "harness/PluginRun.h"
#include "loader/PluginLibrary.h"
#include "standin/CommandSelector.h"
#include "standin/HighlightSet.h"
#include "standin/HostObject.h"
#include "standin/SelectionSet.h"

namespace testsupport {

// The folder the plug-in under test, the framework and the probe are in:
// by default the test program's own, else the one given with
// --plugin-folder, for a plug-in of another build.
std::string PluginFolder();
void SetPluginFolder(const std::string& folder);
// The plug-in file in that folder.
std::string PluginPath();

// The label the stand-in gives the n-th cross-highlight command of a test.
std::string CommandLabel(int number = 1);

// The journal of host calls made while `step` runs.
std::vector<std::string> JournalOf(const std::function<void()>& step);

class HostWorld : public ::testing::Test {
 public:
  void SetUp() override;
  void TearDown() override;

  // Through the factory-dictionary entry, as the host does.
  standin::HostObject* CreateCommand();
  // What a creation asks the allocator for, learnt from one made and deleted
  // before the test.
  std::size_t InstanceSize() const { return run_->InstanceSize(); }
  // As the host ends a command: RequestDelayedDestruction, then deletion.
  static void EndCommand(standin::HostObject* command);
  static void RequestDelayedDestruction(standin::HostObject* command);
  static void DeleteCommand(standin::HostObject* command);

  // The model element of that name, made on first use.
  standin::HostObject* Element(const std::string& name);
  std::vector<standin::HostObject*> Elements(const std::vector<std::string>& names);
  // The associates the service gives for `name`; "null" stands for a null entry.
  void Associate(const std::string& name, const std::vector<std::string>& associates);
  // "name xcount" for each highlighted object, in the order they came in.
  std::vector<std::string> Highlighted() const;

  // Carried out as the host would, by the run's interpreter.
  harness::StepRecord Apply(const harness::HostEvent& event);
  // The fault holds until healed or the test ends; an element it names is
  // made first. `number` as harness::Fault has it.
  void Inject(harness::FaultKind kind, const std::string& element = std::string(), int number = 0);
  void Heal(harness::FaultKind kind, const std::string& element = std::string());

  // Whether this test's load was the process's first, with the module-wide
  // state still unset.
  bool firstLoad = false;
  standin::SelectionSet* selection = nullptr;
  standin::HighlightSet* highlight = nullptr;
  standin::CommandSelector* selector = nullptr;
  standin::HostObject* selectCommand = nullptr;
  standin::HostObject* otherCommand = nullptr;

 private:
  std::unique_ptr<harness::PluginRun> run_;
};

}  // namespace testsupport
