#include "harness/EditorWorld.h"

#include <stdexcept>

#include "harness/HostEvent.h"
#include "standin/ObjectRegistry.h"

namespace harness {

template <typename State>
State* EditorWorld::Keep(State* made) {
  if (made == nullptr) {
    throw std::runtime_error("the host framework could not make the editor world's objects");
  }
  // Listed only after the null check, so the destructor can release each entry without testing it.
  made_.push_back(made->Object());
  return made;
}

EditorWorld::EditorWorld(const std::vector<std::string>& commandNames,
                         const std::vector<std::string>& elements, const CommandLabel& label)
    : editor_(Keep(standin::Editor::Make(labels::Editor))),
      selection_(Keep(standin::SelectionSet::Make(labels::Selection))),
      highlight_(Keep(standin::HighlightSet::Make(labels::Highlight))),
      selector_(Keep(standin::CommandSelector::Make(labels::Selector))) {
  editor_->SetSelectionSet(selection_);
  editor_->SetHighlightSet(highlight_);
  editor_->SetSelector(selector_);
  for (const std::string& name : commandNames) {
    // A repeated name keeps its first object: A, B, A makes two commands.
    if (commands_.count(name) != 0) {
      continue;
    }
    // An empty label function tests false, and calling it would throw, so the name itself is then
    // the label.
    standin::HostObject* command = standin::MakeHostCommand(name, label ? label(name) : name);
    if (command == nullptr) {
      throw std::runtime_error("the host framework could not make the command \"" + name + "\"");
    }
    commands_[name] = command;
    made_.push_back(command);
  }
  elements_.reserve(elements.size());
  for (const std::string& name : elements) {
    AddElement(name);
  }
}

EditorWorld::~EditorWorld() {
  // Newest first: elements, then commands, then the selector and the sets, and the editor that was
  // given them last.
  for (auto made = made_.rbegin(); made != made_.rend(); ++made) {
    standin::ObjectRegistry::ReleaseHostReference(*made);
  }
}

standin::HostObject* EditorWorld::Command(const std::string& name) const {
  auto found = commands_.find(name);
  return found == commands_.end() ? nullptr : found->second;
}

standin::ModelElement* EditorWorld::Element(const std::string& name) const {
  auto found = elements_.find(name);
  return found == elements_.end() ? nullptr : found->second;
}

standin::HostObject* EditorWorld::ElementObject(const std::string& name) const {
  const standin::ModelElement* element = Element(name);
  return element == nullptr ? nullptr : element->Object();
}

standin::HostObject* EditorWorld::AddElement(const std::string& name) {
  if (name == NullName) {
    return nullptr;
  }
  auto [position, inserted] = elements_.try_emplace(name, nullptr);
  if (inserted) {
    standin::ModelElement* element = standin::ModelElement::Make(name);
    if (element == nullptr) {
      // The null placeholder must not stay behind, or the next call for this name would find it
      // and dereference null.
      elements_.erase(position);
      throw std::runtime_error("the host framework could not make the element \"" + name + "\"");
    }
    position->second = element;
    made_.push_back(element->Object());
  }
  return position->second->Object();
}

std::vector<standin::HostObject*> EditorWorld::Elements(
    const std::vector<std::string>& names) const {
  std::vector<standin::HostObject*> elements;
  elements.reserve(names.size());
  for (const std::string& name : names) {
    // Unknown names and NullName become null entries, so the result keeps the length and positions
    // of `names`.
    elements.push_back(ElementObject(name));
  }
  return elements;
}

}  // namespace harness
