// The editor a scenario runs in, on the stand-in host: its selection set,
// highlight set and command selector, the commands that steps make active,
// and the model's elements. Each is made before the run, so that making them
// stays out of every step's calls, and each is given back at the end.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "QELCommand.h"
#include "hostprog/Scenario.h"
#include "standin/CommandSelector.h"
#include "standin/Editor.h"
#include "standin/HighlightSet.h"
#include "standin/ModelElement.h"
#include "standin/SelectionSet.h"

namespace hostprog {

class EditorWorld {
 public:
  explicit EditorWorld(const scenario::Scenario& scenario);
  EditorWorld(const EditorWorld&) = delete;
  EditorWorld& operator=(const EditorWorld&) = delete;
  ~EditorWorld();

  standin::Editor& Editor() const { return *editor_; }
  standin::SelectionSet& Selection() const { return *selection_; }
  standin::HighlightSet& Highlight() const { return *highlight_; }
  standin::CommandSelector& Selector() const { return *selector_; }

  // The command that an "activate" step names.
  QELCommand* Command(const std::string& name) const;
  // Null for scenario::NullName.
  standin::ModelElement* Element(const std::string& name) const;
  std::vector<QELBaseUnknown*> Elements(const std::vector<std::string>& names) const;
  // The model's name for an element; empty for anything else.
  std::string NameOf(const QELBaseUnknown* object) const;

 private:
  standin::Editor* editor_;
  standin::SelectionSet* selection_;
  standin::HighlightSet* highlight_;
  standin::CommandSelector* selector_;
  std::map<std::string, QELCommand*> commands_;
  std::map<std::string, standin::ModelElement*> elements_;
  std::map<const QELBaseUnknown*, std::string> names_;
  // Everything above, in the order made.
  std::vector<QELBaseUnknown*> made_;
};

}  // namespace hostprog
