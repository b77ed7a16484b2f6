// A scenario as qelhost reads it, for the steps and faults this host runs:
// the model, then the steps in order. Sizes are bounded; a file beyond them
// is refused with a message.
#pragma once

namespace msvchost {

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
  Fault,
  Heal
};

enum class FaultKind {
  Allocation,
  Subscription,
  Creation,
  Query,
  NoSet,
  NullEntry,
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
  // As the transcript shows it: the words, and the comment without its '#'.
  char* text = nullptr;
  char* comment = nullptr;
  int commandName = -1;     // activate: index into Scenario::commandNames
  int entries[MaxEntries];  // select, add, remove: element indices or NullEntry
  int entryCount = 0;
  bool withoutEditor = false;  // create no-editor
  // create: its number, 1, 2, ... in the order made, 0 under an allocation
  // fault; end: the command to end, 0 for the latest one still live.
  int command = 0;
  Fault fault;             // fault, heal
  bool allFaults = false;  // heal without a fault
};

struct Scenario {
  char* name = nullptr;
  char* elements[MaxElements];
  int elementCount = 0;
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

}  // namespace msvchost
