// The editor that the plug-in runs in, on the stand-in host: its selection
// set, highlight set and command selector, the commands that can be made
// active, and the model's elements. Each is made before a run, so that making
// them stays out of every step's calls, and each is given back at the end.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "harness/Labels.h"
#include "standin/CommandSelector.h"
#include "standin/Editor.h"
#include "standin/HighlightSet.h"
#include "standin/HostObject.h"
#include "standin/ModelElement.h"
#include "standin/SelectionSet.h"

namespace harness {

class EditorWorld {
 public:
  // The label a command object shows for its name.
  using CommandLabel = std::function<std::string(const std::string&)>;

  // The editor with both sets and its selector, no command active, the commands
  // of `commandNames` and the elements of `elements`. The framework must be
  // attached (AttachFrameworkFor).
  explicit EditorWorld(const std::vector<std::string>& commandNames = {},
                       const std::vector<std::string>& elements = {},
                       const CommandLabel& label = CommandLabel());
  EditorWorld(const EditorWorld&) = delete;
  EditorWorld& operator=(const EditorWorld&) = delete;
  ~EditorWorld();

  standin::Editor& Editor() const { return *editor_; }
  standin::SelectionSet& Selection() const { return *selection_; }
  standin::HighlightSet& Highlight() const { return *highlight_; }
  standin::CommandSelector& Selector() const { return *selector_; }

  // The command of that name; null for a name the world was not made with.
  standin::HostObject* Command(const std::string& name) const;
  // Null for NullName or a name the world has no element of.
  standin::ModelElement* Element(const std::string& name) const;
  standin::HostObject* ElementObject(const std::string& name) const;
  // Makes the element when the world has none of that name yet.
  standin::HostObject* AddElement(const std::string& name);
  std::vector<standin::HostObject*> Elements(const std::vector<std::string>& names) const;

  // Every object the world made, in the order made.
  const std::vector<standin::HostObject*>& Objects() const { return made_; }

 private:
  // The object made, remembered to be given back; throws when none could be made.
  template <typename State>
  State* Keep(State* made);

  // First, so that it is there when the objects below are made.
  std::vector<standin::HostObject*> made_;
  standin::Editor* editor_;
  standin::SelectionSet* selection_;
  standin::HighlightSet* highlight_;
  standin::CommandSelector* selector_;
  std::unordered_map<std::string, standin::HostObject*> commands_;
  std::unordered_map<std::string, standin::ModelElement*> elements_;
};

}  // namespace harness
