#include "HostWorld.h"

#include "harness/FrameworkLibrary.h"
#include "harness/HighlightLine.h"
#include "harness/Labels.h"
#include "harness/PluginUnderTest.h"
#include "standin/FactoryDictionary.h"
#include "standin/Journal.h"
#include "standin/ObjectRegistry.h"
#include "standin/StandIn.h"

namespace testsupport {
namespace {
std::string& Folder() {
  static std::string folder = loader::ExecutableDirectory();
  return folder;
}
}  // namespace

std::string PluginFolder() { return Folder(); }

void SetPluginFolder(const std::string& folder) {
  Folder() = folder;
  if (!Folder().empty() && Folder().back() != '/' && Folder().back() != '\\') {
    Folder() += '/';
  }
}

std::string PluginPath() { return PluginFolder() + QEL_PLUGIN_FILE_NAME; }

std::string CommandLabel(int number) {
  return std::string(harness::labels::CrossHighlightCommand) + "#" + std::to_string(number);
}

void HostWorld::SetUp() {
  standin::Reset();
  std::string error;
  std::unique_ptr<harness::PluginUnderTest> loaded =
      harness::PluginUnderTest::Load(PluginPath(), error);
  ASSERT_NE(loaded, nullptr) << error;
  firstLoad = !loaded->WasResident();
  plugin = std::move(loaded);
  instanceSize_ = plugin->MeasureInstanceSize();
  standin::Reset();

  world_ = std::make_unique<harness::EditorWorld>(
      std::vector<std::string>{harness::labels::SelectCommand, harness::labels::OtherCommand});
  editor = &world_->Editor();
  selection = &world_->Selection();
  highlight = &world_->Highlight();
  selector = &world_->Selector();
  selectCommand = world_->Command(harness::labels::SelectCommand);
  otherCommand = world_->Command(harness::labels::OtherCommand);
  service_ = std::make_unique<harness::AssociationService>();
  // The harness's own wiring, as every run has it: the editor current, "Select" active.
  interpreter_ =
      std::make_unique<harness::EventInterpreter>(*world_, *service_, *plugin, harness::Model());
  interpreter_->Apply(harness::event::Activate{harness::labels::SelectCommand});
}

void HostWorld::TearDown() {
  if (world_) {
    // Every world object is back to the one reference its maker holds.
    for (standin::HostObject* object : world_->Objects()) {
      EXPECT_EQ(standin::ObjectRegistry::ReferenceCount(object), 1) << standin::Describe(object);
    }
  }
  standin::Journal::Stop();
  interpreter_.reset();
  service_.reset();
  world_.reset();
  if (plugin) {
    // Unloading leaves it loaded: its factory entry still stands.
    plugin.reset();
    EXPECT_TRUE(loader::PluginLibrary::IsLoaded(PluginPath()));
  }
}

standin::HostObject* HostWorld::CreateCommand() {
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
  return world_->AddElement(name);
}

standin::ModelElement* HostWorld::ElementState(const std::string& name) {
  world_->AddElement(name);
  return world_->Element(name);
}

std::vector<standin::HostObject*> HostWorld::Elements(const std::vector<std::string>& names) {
  std::vector<standin::HostObject*> objects;
  for (const std::string& name : names) {
    objects.push_back(world_->AddElement(name));
  }
  return objects;
}

void HostWorld::Associate(const std::string& name, const std::vector<std::string>& associates) {
  service_->SetAssociates(Element(name), Elements(associates));
}

void HostWorld::SetAnswerFaults(const std::string& name, const harness::AnswerFaults& faults) {
  service_->SetAnswerFaults(Element(name), faults);
}

std::vector<std::string> HostWorld::Highlighted() const {
  return harness::HighlightLines(*highlight);
}

}  // namespace testsupport
