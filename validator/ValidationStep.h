// One step of a validation run, and the world a run starts from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace validator {

enum class StepKind {
  Create,               // a cross-highlight command, through the factory entry, while
                        // fewer than MostLiveCommands live; otherwise nothing
  End,                  // RequestDelayedDestruction, then deletion
  RequestOnly,          // RequestDelayedDestruction alone; the command stays until deleted
  Delete,               // deletion alone
  Replace,              // replace the selection with `elements`
  Add,                  // add `elements[0]`
  Remove,               // take every occurrence of `elements[0]` out
  Clear,                // empty the selection
  NotifyNull,           // a change notification that is null
  NotifyForged,         // a notification of another class; `a` is what its kind test answers
  NotifyUnpublished,    // a real notification from no publisher
  Activate,             // `a`: 0 "Select", 1 "Measure", 2 none
  EditorCurrent,        // `a`: whether there is a current editor
  SelectorPresent,      // `a`: whether the editor has a command selector
  CreationSets,         // `a`: 0 both sets, 1 no selection set, 2 no highlight set
  FailAllocation,       // the next allocation gives null, then a creation is tried
  RefuseSubscriptions,  // `a`: whether the event service refuses subscriptions
  FailComponent,        // the component creation `a` + 1 from now fails
  QueryFault,           // for element `b`: `a` 0 answers, 1 fails, 2 gives no set
  PathPresent,          // element `b` has (`a` 1) or lacks (`a` 0) a path element
  Identity,  // on a live command: `a` 0 GetMetaObject, 1 GetMetaName, 2 IsAKindOf(class `b`)
};

struct Step {
  StepKind kind = StepKind::Create;
  int a = 0;
  int b = 0;
  // Element positions in the model; -1 for a null entry.
  std::vector<int> elements;
};

// The model elements a run works on and what the service associates with each.
struct WorldPlan {
  int elementCount = 0;
  std::vector<std::vector<int>> associates;  // -1 for a null entry
  std::vector<bool> pathless;
};

// More would make a long run slow without finding more.
constexpr std::size_t MostLiveCommands = 4;

// The class names the kind test is asked about, in the order `Step::b` counts.
const std::vector<std::string>& KindNames();

std::string ElementName(int position);
std::string Describe(const Step& step);

}  // namespace validator
