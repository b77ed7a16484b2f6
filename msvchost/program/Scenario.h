// A scenario as qelhost reads it, for the steps and faults this host runs:
// the model, then the steps in order. Sizes are bounded; a file beyond them
// is refused with a message.
#pragma once

namespace msvchost {

// qelhost's limits: a file and a line, in bytes, and the highest command,
// creation or position number.
const int MaxScenarioBytes = 16 * 1024 * 1024;
const int MaxLineBytes = 1024 * 1024;
const int MaxNumber = 100000;
// This host's own, far below qelhost's, and each with its own message.
const int MaxElements = 512;
const int MaxAssociates = 64;
const int MaxEntries = 64;
const int MaxSteps = 1024;
const int MaxCommandNames = 32;
// An entry that is the selection's null entry.
const int NullEntry = -1;

enum class StepKind {
  Activate,
  Deactivate,
  Select,
  Add,
  Remove,
  Clear,
  Notify,
  Create,
  End,
  Identity,
  Fault,
  Heal
};

enum class Notification {
  Change,       // from the selection, the selection unchanged
  Null,         // a null notification from the selection
  Forged,       // of another class, whose kind test says it is a change notification
  Foreign,      // of another class, whose kind test says it is not
  Unpublished,  // a real change notification from no publisher
};

enum class Ending {
  Full,         // RequestDelayedDestruction, then deletion, as the host ends a command
  RequestOnly,  // RequestDelayedDestruction alone: the command stays until deleted
  DeleteOnly,   // deletion alone
};

enum class IdentityCall { MetaObject, MetaName, KindOf };

enum class FaultKind {
  Allocation,
  Subscription,
  Creation,
  Query,
  NoSet,
  NullEntry,
  AllNull,
  NoPath,
  NoEditor,
  NoSelector,
  NoSelectionSet,
  NoHighlightSet,
};

struct Fault {
  FaultKind kind = FaultKind::Allocation;
  // The element a fault of the service is about, or -1.
  int element = -1;
  // creation: the N-th of each step, 0 for every one; null-entry: its position, 0 after the last.
  int number = 0;
};

struct Step {
  StepKind kind = StepKind::Clear;
  // As the transcript shows it, escaped: the words, and the comment without its '#'.
  char* text = nullptr;
  char* comment = nullptr;
  int commandName = -1;     // activate: index into Scenario::commandNames
  int entries[MaxEntries];  // select, add, remove: element indices or NullEntry
  int entryCount = 0;
  Notification notification = Notification::Change;  // notify
  bool withoutEditor = false;                        // create no-editor
  // end: the command to end, 0 for the latest one still live.
  int command = 0;
  Ending ending = Ending::Full;
  IdentityCall identity = IdentityCall::MetaObject;
  char* className = nullptr;  // identity kind-of
  Fault fault;                // fault, heal
  bool allFaults = false;     // heal without a fault
};

struct Scenario {
  char* name = nullptr;
  char* elements[MaxElements];
  int elementCount = 0;
  // Element indices or NullEntry.
  int associates[MaxElements][MaxAssociates];
  int associateCount[MaxElements];
  char* commandNames[MaxCommandNames];
  int commandNameCount = 0;
  Step steps[MaxSteps];
  int stepCount = 0;
};

// Reads `text` (the contents of `path`) into `scenario`; on bad input writes
// "path:line:column: error: ..." to standard error and gives false.
bool ParseScenario(const char* path, const char* text, int length, Scenario& scenario);

// The keywords a line may start with, and the faults with what follows each,
// to standard output: what --help lists.
void WriteScenarioKeywords();

}  // namespace msvchost
