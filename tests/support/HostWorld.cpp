#include "HostWorld.h"

#include "harness/HighlightLine.h"
#include "harness/Labels.h"
#include "harness/PluginUnderTest.h"
#include "standin/CurrentEditor.h"
#include "standin/FactoryDictionary.h"
#include "standin/Journal.h"
#include "standin/ObjectRegistry.h"
#include "standin/StandIn.h"
#include "standin/Violations.h"

namespace testsupport {

std::string PluginPath() { return loader::ExecutableDirectory() + QEL_PLUGIN_FILE_NAME; }

std::string CommandLabel(int number) {
  return std::string(harness::labels::CrossHighlightCommand) + "#" + std::to_string(number);
}

void HostWorld::SetUp() {
  standin::Reset();
  // The plug-in stays loaded once loaded, and keeps the entry it made then:
  // only a first load in this process makes one.
  if (!harness::PluginUnderTest::IsLoaded(PluginPath())) {
    standin::FactoryDictionary::Clear();
  }
  std::string error;
  std::unique_ptr<harness::PluginUnderTest> loaded =
      harness::PluginUnderTest::Load(PluginPath(), error);
  ASSERT_NE(loaded, nullptr) << error;
  firstLoad = !loaded->WasResident();
  plugin = loaded->ReleaseLibrary();

  world_ = std::make_unique<harness::EditorWorld>(
      std::vector<std::string>{harness::labels::SelectCommand, harness::labels::OtherCommand});
  editor = &world_->Editor();
  selection = &world_->Selection();
  highlight = &world_->Highlight();
  selector = &world_->Selector();
  selectCommand = world_->Command(harness::labels::SelectCommand);
  otherCommand = world_->Command(harness::labels::OtherCommand);
  selector->SetActivatedCommand(selectCommand);
  standin::SetCurrentEditor(editor);

  service_ = std::make_unique<harness::AssociationService>();
  associations = service_->SharedTable();
}

void HostWorld::TearDown() {
  if (world_) {
    // Every world object is back to the one reference its maker holds.
    for (QELBaseUnknown* object : world_->Objects()) {
      EXPECT_EQ(standin::ObjectRegistry::ReferenceCount(object), 1) << standin::Describe(object);
    }
  }
  EXPECT_EQ(standin::Violations::Take(), std::vector<std::string>{});
  standin::Reset();
  associations.reset();
  service_.reset();
  world_.reset();
  EXPECT_EQ(standin::ObjectRegistry::LiveObjects().size(), 0U)
      << "objects left alive after the test";
  if (plugin) {
    // Unloading leaves it loaded: its factory entry still stands.
    plugin.reset();
    EXPECT_TRUE(loader::PluginLibrary::IsLoaded(PluginPath()));
  }
}

QELBaseUnknown* HostWorld::CreateCommand() {
  EXPECT_NE(standin::FactoryDictionary::Find(harness::PluginUnderTest::EntryName), nullptr);
  return harness::PluginUnderTest::CreateThroughEntry();
}

void HostWorld::RequestDelayedDestruction(QELBaseUnknown* command) {
  harness::PluginUnderTest::RequestDelayedDestruction(command);
}

void HostWorld::EndCommand(QELBaseUnknown* command) { harness::PluginUnderTest::End(command); }

std::vector<std::string> JournalOf(const std::function<void()>& step) {
  standin::Journal::Start();
  step();
  standin::Journal::Stop();
  return standin::Journal::Take();
}

standin::ModelElement* HostWorld::Element(const std::string& name) {
  return world_->AddElement(name);
}

std::vector<QELBaseUnknown*> HostWorld::Elements(const std::vector<std::string>& names) {
  std::vector<QELBaseUnknown*> objects;
  for (const std::string& name : names) {
    objects.push_back(world_->AddElement(name));
  }
  return objects;
}

void HostWorld::Associate(const std::string& name, const std::vector<std::string>& associates) {
  service_->SetAssociates(Element(name), Elements(associates));
}

std::vector<std::string> HostWorld::Highlighted() const {
  return harness::HighlightLines(*highlight);
}

}  // namespace testsupport
