// The host events and faults that every driver of the plug-in speaks: the
// scenario parser makes them from text, the step generator and the fuzzer
// draw them from the fault table, the interpreter carries them out on the
// editor world and the reference model predicts what each must do. A new
// fault is one FaultKind and one row of the fault table (HostEvent.cpp);
// what it makes of the service's answer is ServiceAnswer.cpp's, any other
// effect a case in the interpreter and one in the model. A new step is one
// event type below and one row of the step table (StepTable.cpp), and a case
// in each visitor that names every event type (README's routines).
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace harness {

// Stands for a null entry wherever elements are listed; no element takes this name.
inline constexpr const char* NullName = "null";

// The model elements and what the associative-highlight service gives for each.
struct Model {
  // In the order declared.
  std::vector<std::string> elements;
  // In order, NullName for a null entry. An element not listed has none.
  std::map<std::string, std::vector<std::string>> associates;
};

enum class FaultKind {
  Allocation,        // the command's allocation gives null
  Subscription,      // the event service refuses subscriptions
  DeliveredTwice,    // the event service delivers each notification twice over
  Creation,          // component creation fails
  PositiveCreation,  // component creation succeeds with S_FALSE, a positive status
  Query,             // the query for an element fails
  QueryWithSet,      // the query for an element fails and still writes a set it keeps
  NoSet,             // the query for an element succeeds without a set
  PositiveQuery,     // the query for an element succeeds with S_FALSE
  NullEntry,         // the answer for an element holds a null entry
  AllNull,           // every entry of the answer for an element is null
  Doubled,           // the answer for an element holds each associate twice
  NoPath,            // an element has no path element
  NoEditor,          // there is no current editor
  NoSelector,        // the editor has no command selector
  NoSelectionSet,    // the editor has no selection set
  NoHighlightSet,    // the editor has no highlight set
};

struct Fault {
  FaultKind kind = FaultKind::Allocation;
  // For the faults of one element; empty otherwise.
  std::string element;
  // Creation: which creation of each step fails, from 1; 0 for every one.
  // NullEntry: the null entry's position in the answer, from 1.
  int number = 0;
};

// What a fault's number means.
enum class FaultNumber {
  None,              // it takes none
  CreationOfStep,    // which creation of each step, from 1; 0 for every one
  PositionInAnswer,  // a position in the element's answer, from 1 to one past its end
};

// How a random run draws a fault: how often among the faults drawn (in
// hundredths of the events drawn), and how likely a draw leaves it active
// rather than healed (percent).
struct FaultDraw {
  int weight;
  int activeChance;
};

// A random fault's number, as `number` says, for `element` of `model`:
// `below(n)` gives a value from 0 to n - 1 and is called once at most, so
// that every driver draws from its source alike.
int DrawFaultNumber(FaultNumber number, const std::string& element, const Model& model,
                    const std::function<int(int)>& below);

// How a fault is written: its keyword, whether an element follows, and
// what the number that may follow that means; and how random runs draw it.
struct FaultSyntax {
  const char* keyword;
  FaultKind kind;
  bool takesElement;
  FaultNumber number;
  // The line of `qelhost --help` after the keyword's column.
  const char* usage;
  const char* help;
  FaultDraw draw;
};

const std::vector<FaultSyntax>& FaultTable();
const FaultSyntax& SyntaxOf(FaultKind kind);
// Null when no fault has that keyword.
const FaultSyntax* SyntaxOf(const std::string& keyword);
// "null-entry Pad.1": the keyword, and the element where there is one.
std::string FaultName(const Fault& fault);

namespace event {

// Makes the command of this name the active one.
struct Activate {
  std::string command;
};
// Leaves no command active.
struct Deactivate {};
// Replaces the selection; NullName for a null entry.
struct Select {
  std::vector<std::string> entries;
};
// Adds one entry to the selection.
struct Add {
  std::string entry;
};
// Takes every occurrence of an entry out of the selection.
struct Remove {
  std::string entry;
};
// Empties the selection.
struct Clear {};

enum class Notification {
  Change,       // a change notification from the selection, the selection unchanged
  Null,         // a null notification from the selection
  Forged,       // of another class, whose kind test says it is a change notification
  Foreign,      // of another class, whose kind test says it is not
  Unpublished,  // a real change notification from no publisher
};
struct Notify {
  Notification kind = Notification::Change;
};

// Creates a cross-highlight command through its factory entry.
struct Create {
  // Made while there is no current editor.
  bool withoutEditor = false;
};

enum class Ending {
  Full,         // RequestDelayedDestruction, then deletion, as the host ends a command
  RequestOnly,  // RequestDelayedDestruction alone: the command stays until deleted
  DeleteOnly,   // deletion alone
};
struct End {
  // The command's number; none for the latest one still live.
  std::optional<int> command;
  Ending how = Ending::Full;
};

enum class IdentityCall { MetaObject, MetaName, KindOf };
// A class-identity call on the latest command still live.
struct Identity {
  IdentityCall call = IdentityCall::MetaObject;
  // KindOf: the class asked about.
  std::string className;
};

// The fault holds from the next event on, until healed.
struct InjectFault {
  Fault fault;
};
// Ends the fault, or every fault when none is named.
struct Heal {
  std::optional<Fault> fault;
};

}  // namespace event

using HostEvent = std::variant<event::Activate, event::Deactivate, event::Select, event::Add,
                               event::Remove, event::Clear, event::Notify, event::Create,
                               event::End, event::Identity, event::InjectFault, event::Heal>;

}  // namespace harness
