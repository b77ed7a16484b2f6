#include "HostWorld.h"

#include "harness/HighlightLine.h"
#include "harness/Labels.h"
#include "harness/PluginUnderTest.h"
#include "standin/FactoryDictionary.h"
#include "standin/Journal.h"
#include "standin/ObjectRegistry.h"

namespace testsupport {
namespace {
// A static inside the function is initialised on first use, and returning a reference lets
// SetPluginFolder overwrite it.
std::string& Folder() {
  static std::string folder = loader::ExecutableDirectory();
  return folder;
}
}  // namespace

std::string PluginFolder() { return Folder(); }

void SetPluginFolder(const std::string& folder) {
  Folder() = folder;
  // Adds a separator only where none is there: "out" becomes "out/", while "out/" stays. An empty
  // folder stays empty, as a lone slash would mean the root.
  if (!Folder().empty() && Folder().back() != '/' && Folder().back() != '\\') {
    Folder() += '/';
  }
}

std::string PluginPath() { return harness::PluginUnderTest::PathIn(PluginFolder()); }

std::string CommandLabel(int number) {
  return std::string(harness::labels::CrossHighlightCommand) + "#" + std::to_string(number);
}

void HostWorld::SetUp() {
  harness::RunSetUp setUp;
  setUp.pluginPath = PluginPath();
  setUp.measureInstance = true;
  std::string error;
  run_ = harness::PluginRun::Start(harness::Model(), setUp, error);
  // A failed assertion returns from SetUp at once, so the null run is not dereferenced below.
  ASSERT_NE(run_, nullptr) << error;
  firstLoad = run_->FirstLoad();
  harness::EditorWorld& world = run_->World();
  selection = &world.Selection();
  highlight = &world.Highlight();
  selector = &world.Selector();
  selectCommand = world.Command(harness::labels::SelectCommand);
  otherCommand = world.Command(harness::labels::OtherCommand);
  Apply(harness::event::Activate{harness::labels::SelectCommand});
}

void HostWorld::TearDown() {
  // GoogleTest calls TearDown even after a fatal failure in SetUp, when there is no run to check.
  if (!run_) {
    return;
  }
  // Every world object is back to the one reference its maker holds.
  for (standin::HostObject* object : run_->World().Objects()) {
    // A higher count means that the plug-in or the test kept a reference, a lower one that it
    // released too often.
    EXPECT_EQ(standin::ObjectRegistry::ReferenceCount(object), 1) << standin::Describe(object);
  }
  run_.reset();
  // Unloading leaves it loaded: its factory entry still stands.
  EXPECT_TRUE(loader::PluginLibrary::IsLoaded(PluginPath()));
}

harness::StepRecord HostWorld::Apply(const harness::HostEvent& event) { return run_->Apply(event); }

void HostWorld::Inject(harness::FaultKind kind, const std::string& element, int number) {
  // Called for its effect alone: the element must exist before a fault can name it.
  if (!element.empty()) {
    Element(element);
  }
  Apply(harness::event::InjectFault{harness::Fault{kind, element, number}});
}

void HostWorld::Heal(harness::FaultKind kind, const std::string& element) {
  Apply(harness::event::Heal{harness::Fault{kind, element, 0}});
}

standin::HostObject* HostWorld::CreateCommand() {
  // A missing dictionary entry is reported as a failure of its own, but does not stop the creation
  // attempt.
  EXPECT_NE(standin::FactoryDictionary::Find(harness::PluginUnderTest::EntryName), nullptr);
  return harness::PluginUnderTest::CreateThroughEntry();
}

void HostWorld::RequestDelayedDestruction(standin::HostObject* command) {
  harness::PluginUnderTest::RequestDelayedDestruction(command);
}

void HostWorld::DeleteCommand(standin::HostObject* command) {
  harness::PluginUnderTest::Delete(command);
}

void HostWorld::EndCommand(standin::HostObject* command) { harness::PluginUnderTest::End(command); }

std::vector<std::string> JournalOf(const std::function<void()>& step) {
  standin::Journal::Start();
  step();
  standin::Journal::Stop();
  return standin::Journal::Take();
}

standin::HostObject* HostWorld::Element(const std::string& name) {
  return run_->World().AddElement(name);
}

std::vector<standin::HostObject*> HostWorld::Elements(const std::vector<std::string>& names) {
  std::vector<standin::HostObject*> objects;
  for (const std::string& name : names) {
    objects.push_back(run_->World().AddElement(name));
  }
  return objects;
}

void HostWorld::Associate(const std::string& name, const std::vector<std::string>& associates) {
  // Made first where the world has none of these names yet.
  Element(name);
  Elements(associates);
  run_->Service().SetAssociates(run_->World(), name, associates);
}

std::vector<std::string> HostWorld::Highlighted() const {
  return harness::HighlightLines(*highlight);
}

}  // namespace testsupport
