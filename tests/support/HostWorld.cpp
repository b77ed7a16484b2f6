#include "HostWorld.h"

#include "standin/CurrentEditor.h"
#include "standin/FactoryDictionary.h"
#include "standin/Journal.h"
#include "standin/ObjectRegistry.h"
#include "standin/StandIn.h"
#include "standin/Violations.h"

namespace testsupport {

std::string PluginPath() { return loader::ExecutableDirectory() + QEL_PLUGIN_FILE_NAME; }

std::string CommandLabel(int number) {
  return "QELPrtTRCrossHighlightCmd#" + std::to_string(number);
}

void HostWorld::SetUp() {
  standin::Reset();
  standin::FactoryDictionary::Clear();
  std::string error;
  plugin = loader::PluginLibrary::Load(PluginPath(), error);
  ASSERT_NE(plugin, nullptr) << error;

  editor = new standin::Editor("editor");
  selection = new standin::SelectionSet("selection");
  highlight = new standin::HighlightSet("highlight");
  selector = new standin::CommandSelector("selector");
  selectCommand = new QELCommand("Select", QELCommandModeExclusive);
  standin::ObjectRegistry::SetLabel(selectCommand, "Select");
  otherCommand = new QELCommand("Measure", QELCommandModeExclusive);
  standin::ObjectRegistry::SetLabel(otherCommand, "Measure");
  world_ = {editor, selection, highlight, selector, selectCommand, otherCommand};

  editor->SetSelectionSet(selection);
  editor->SetHighlightSet(highlight);
  editor->SetSelector(selector);
  selector->SetActivatedCommand(selectCommand);
  standin::SetCurrentEditor(editor);

  associations = std::make_shared<standin::AssociationTable>();
  standin::AssociativeHighlight::Register(associations);
}

void HostWorld::TearDown() {
  // Every world object is back to the one reference its maker holds.
  for (QELBaseUnknown* object : world_) {
    EXPECT_EQ(standin::ObjectRegistry::ReferenceCount(object), 1) << standin::Describe(object);
  }
  EXPECT_EQ(standin::Violations::Take(), std::vector<std::string>{});
  standin::Reset();
  for (QELBaseUnknown* object : world_) {
    object->Release();
  }
  EXPECT_EQ(standin::ObjectRegistry::LiveObjects().size(), 0U)
      << "objects left alive after the test";
  if (plugin) {
    plugin.reset();
    EXPECT_FALSE(loader::PluginLibrary::IsLoaded(PluginPath()));
  }
}

QELBaseUnknown* HostWorld::CreateCommand() {
  void* entry = standin::FactoryDictionary::Find("QELPrtTRCrossHighlightCmd");
  EXPECT_NE(entry, nullptr);
  return entry == nullptr ? nullptr : reinterpret_cast<standin::CreationFunction>(entry)();
}

void HostWorld::RequestDelayedDestruction(QELBaseUnknown* command) {
  static_cast<QELCommand*>(command)->RequestDelayedDestruction();
}

void HostWorld::EndCommand(QELBaseUnknown* command) {
  RequestDelayedDestruction(command);
  delete command;
}

std::vector<std::string> JournalOf(const std::function<void()>& step) {
  standin::Journal::Start();
  step();
  standin::Journal::Stop();
  return standin::Journal::Take();
}

standin::ModelElement* HostWorld::Element(const std::string& name) {
  auto [position, inserted] = elements_.try_emplace(name, nullptr);
  if (inserted) {
    position->second = new standin::ModelElement(name);
    world_.push_back(position->second);
  }
  return position->second;
}

std::vector<QELBaseUnknown*> HostWorld::Elements(const std::vector<std::string>& names) {
  std::vector<QELBaseUnknown*> objects;
  for (const std::string& name : names) {
    objects.push_back(name == "null" ? nullptr : Element(name));
  }
  return objects;
}

void HostWorld::Associate(const std::string& name, const std::vector<std::string>& associates) {
  associations->associates[Element(name)] = Elements(associates);
}

std::vector<std::string> HostWorld::Highlighted() const {
  std::vector<std::string> lines;
  for (const auto& [object, count] : highlight->Entries()) {
    lines.push_back(standin::Describe(object) + " x" + std::to_string(count));
  }
  return lines;
}

}  // namespace testsupport
