// A scenario: a model of named elements with what the associative-highlight
// service gives for each, and the steps of a host session on that model.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace scenario {

// Stands for a null entry wherever elements are listed; no element takes this name.
inline constexpr const char* NullName = "null";

struct Location {
  int line = 0;
  int column = 0;
};

struct Model {
  // In the order declared.
  std::vector<std::string> elements;
  // What the service gives for an element, in order. An element not listed has none.
  std::map<std::string, std::vector<std::string>> associates;
};

enum class FaultKind {
  Allocation,      // the command's allocation gives null
  Subscription,    // the event service refuses subscriptions
  Creation,        // component creation fails
  Query,           // the query for an element fails
  NoSet,           // the query for an element succeeds without a set
  NullEntry,       // the answer for an element holds a null entry
  NoPath,          // an element has no path element
  NoEditor,        // there is no current editor
  NoSelector,      // the editor has no command selector
  NoSelectionSet,  // the editor has no selection set
  NoHighlightSet,  // the editor has no highlight set
};

struct Fault {
  FaultKind kind = FaultKind::Allocation;
  // For the faults of one element; empty otherwise.
  std::string element;
  // Creation: which creation of each step fails, from 1; 0 for every one.
  // NullEntry: the null entry's position in the answer, from 1.
  int number = 0;
};

enum class StepKind {
  Activate,    // make the command named `commandName` the active one
  Deactivate,  // no active command
  Select,      // replace the selection with `elements`
  Add,         // add `elements[0]` to the selection
  Remove,      // take every occurrence of `elements[0]` out of the selection
  Clear,       // empty the selection
  Notify,      // tell subscribers of a change without making one
  Create,      // create a cross-highlight command
  End,         // end the cross-highlight command numbered `command`
  Fault,       // `fault` holds from the next step on, until healed
  Heal,        // `fault` ends, or every fault when `allFaults`
};

struct Step {
  StepKind kind = StepKind::Clear;
  Location where;
  // The step as the transcript shows it, and the comment at the end of its line.
  std::string text;
  std::string comment;
  std::string commandName;
  // Element names, NullName for a null entry.
  std::vector<std::string> elements;
  // Create: made while there is no current editor.
  bool withoutEditor = false;
  // Create: the number the new command gets, counting made commands from 1;
  // 0 when its allocation is to fail. End: the command to end.
  int command = 0;
  ::scenario::Fault fault;
  bool allFaults = false;
};

struct Scenario {
  std::string name;
  Model model;
  // Names of the commands that steps make active, in order of first use.
  std::vector<std::string> commandNames;
  std::vector<Step> steps;
};

}  // namespace scenario
