#include "harness/EditorWorld.h"

#include "harness/HostEvent.h"
#include "standin/ObjectRegistry.h"

namespace harness {

EditorWorld::EditorWorld(const std::vector<std::string>& commandNames,
                         const std::vector<std::string>& elements, const CommandLabel& label)
    : editor_(new standin::Editor(labels::Editor)),
      selection_(new standin::SelectionSet(labels::Selection)),
      highlight_(new standin::HighlightSet(labels::Highlight)),
      selector_(new standin::CommandSelector(labels::Selector)) {
  made_ = {editor_, selection_, highlight_, selector_};
  editor_->SetSelectionSet(selection_);
  editor_->SetHighlightSet(highlight_);
  editor_->SetSelector(selector_);
  for (const std::string& name : commandNames) {
    if (commands_.count(name) != 0) {
      continue;
    }
    auto* command = new QELCommand(QELString(name.c_str()), QELCommandModeExclusive);
    standin::ObjectRegistry::SetLabel(command, label ? label(name) : name);
    commands_[name] = command;
    made_.push_back(command);
  }
  elements_.reserve(elements.size());
  names_.reserve(elements.size());
  for (const std::string& name : elements) {
    AddElement(name);
  }
}

EditorWorld::~EditorWorld() {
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

standin::ModelElement* EditorWorld::AddElement(const std::string& name) {
  if (name == NullName) {
    return nullptr;
  }
  auto [position, inserted] = elements_.try_emplace(name, nullptr);
  if (inserted) {
    position->second = new standin::ModelElement(name);
    names_[position->second] = name;
    made_.push_back(position->second);
  }
  return position->second;
}

std::vector<QELBaseUnknown*> EditorWorld::Elements(const std::vector<std::string>& names) const {
  std::vector<QELBaseUnknown*> elements;
  elements.reserve(names.size());
  for (const std::string& name : names) {
    elements.push_back(Element(name));
  }
  return elements;
}

std::string EditorWorld::NameOf(const QELBaseUnknown* object) const {
  auto found = names_.find(object);
  return found == names_.end() ? std::string() : found->second;
}

}  // namespace harness
