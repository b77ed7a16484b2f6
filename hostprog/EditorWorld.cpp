#include "hostprog/EditorWorld.h"

#include "hostprog/ScenarioParser.h"
#include "standin/ObjectRegistry.h"

namespace hostprog {

EditorWorld::EditorWorld(const scenario::Scenario& scenario)
    : editor_(new standin::Editor("editor")),
      selection_(new standin::SelectionSet("selection")),
      highlight_(new standin::HighlightSet("highlight")),
      selector_(new standin::CommandSelector("selector")) {
  made_ = {editor_, selection_, highlight_, selector_};
  editor_->SetSelectionSet(selection_);
  editor_->SetHighlightSet(highlight_);
  editor_->SetSelector(selector_);
  for (const std::string& name : scenario.commandNames) {
    auto* command = new QELCommand(QELString(name.c_str()), QELCommandModeExclusive);
    // Quoted when needed, so that an empty or blank name still reads in a call.
    standin::ObjectRegistry::SetLabel(command, scenario::QuotedIfNeeded(name));
    commands_[name] = command;
    made_.push_back(command);
  }
  for (const std::string& name : scenario.model.elements) {
    auto* element = new standin::ModelElement(name);
    elements_[name] = element;
    // The way back from address to name, which NameOf uses.
    names_[element] = name;
    made_.push_back(element);
  }
}

EditorWorld::~EditorWorld() {
  // Newest first: the editor goes last, after the sets and the selector it was given. The maps
  // hold the same pointers and release nothing.
  for (auto made = made_.rbegin(); made != made_.rend(); ++made) {
    (*made)->Release();
  }
}

QELCommand* EditorWorld::Command(const std::string& name) const {
  auto found = commands_.find(name);
  return found == commands_.end() ? nullptr : found->second;
}

standin::ModelElement* EditorWorld::Element(const std::string& name) const {
  auto found = elements_.find(name);
  return found == elements_.end() ? nullptr : found->second;
}

std::vector<QELBaseUnknown*> EditorWorld::Elements(const std::vector<std::string>& names) const {
  std::vector<QELBaseUnknown*> elements;
  elements.reserve(names.size());
  for (const std::string& name : names) {
    // An unknown name adds a null entry, so the result keeps the length and order of `names`.
    elements.push_back(Element(name));
  }
  return elements;
}

std::string EditorWorld::NameOf(const QELBaseUnknown* object) const {
  auto found = names_.find(object);
  return found == names_.end() ? std::string() : found->second;
}

}  // namespace hostprog
