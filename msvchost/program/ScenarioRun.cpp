/*
 * Plays a scenario against a plug-in and prints a transcript of what happens. RunScenario hands
 * over to Run::Go, which builds the host objects, records their reference counts, performs the
 * steps in order and shows the selection and highlight after each. Created commands go into a list
 * that later steps search by number, while active faults are kept in a second list that Create
 * consults. Once the remaining commands are ended, problems, host violations and reference
 * differences are added up, and a total other than zero gives status 1. The host objects must stay
 * alive until that count is done, so they are released last.
 */
#include "program/ScenarioRun.h"

#include "QELCSOChangeNotification.h"
#include "QELMetaClass.h"
#include "framework/Allocation.h"
#include "framework/EditorObjects.h"
#include "framework/EventService.h"
#include "framework/ForgedNotification.h"
#include "framework/Model.h"
#include "framework/ObjectTable.h"
#include "framework/Violations.h"
#include "program/Output.h"
#include "system/Text.h"
#include "system/TextEscape.h"

namespace msvchost {
namespace {

// Commands live and problems found: a step makes one at most.
const int MaxCommands = MaxSteps;
const int MaxActiveFaults = 64;
// With the two leading spaces, values start after 13 characters, which matches "  selection  " and
// "  highlight  " in PrintState. The key "made" gets 7 spaces; a key of 11 or more characters gets
// none.
const int KeyWidth = 11;

// "  key        value", keys aligned; the value may hold what the plug-in named.
void Item(const char* key, const char* value) {
  Output& out = Output::Standard();
  out << "  " << key;
  for (int width = TextLength(key); width < KeyWidth; ++width) {
    out << ' ';
  }
  // EscapedText hands back an array that the caller must delete.
  char* shown = EscapedText(value, Escape::ForTranscript);
  out << shown << '\n';
  delete[] shown;
}

// Meant for a single Go: the world is built and torn down inside that call, and there is no
// destructor to do it otherwise.
class Run {
 public:
  Run(const Scenario& scenario, const PluginModule& plugin)
      : scenario_(scenario), plugin_(plugin) {}

  int Go(const char* pluginName) {
    Output& out = Output::Standard();
    out << "scenario " << scenario_.name << '\n';
    out << "plug-in " << pluginName << ": entry \"QELPrtTRCrossHighlightCmd\" made at load\n";
    MakeWorld();
    TakeSnapshot();
    PrintModel();
    for (int at = 0; at < scenario_.stepCount; ++at) {
      const Step& step = scenario_.steps[at];
      stepNumber_ = at + 1;
      out << "\nstep " << stepNumber_ << ": " << step.text;
      if (step.comment != nullptr && *step.comment != '\0') {
        out << "  # " << step.comment;
      }
      out << '\n';
      AssociativeHighlightFaults::BeginStep();
      Perform(step);
      PrintState();
    }
    if (liveCount_ > 0) {
      // Entries with a null command stand for creations that gave nothing, so they are skipped.
      // Commands made under an allocation fault have number 0 and can't be named by a step, so
      // they are ended here.
      out << "\nend of run\n";
      // As the host ends what is still running when it shuts down: first made, first ended.
      for (int at = 0; at < liveCount_; ++at) {
        if (live_[at].command != nullptr) {
          Item("ended", ObjectTable::Label(live_[at].command));
          EndCommand(live_[at].command, Ending::Full);
        }
      }
      liveCount_ = 0;
      PrintState();
    }
    // Balance reads the snapshot and the live objects, so it has to come before EndWorld frees
    // them. One problem, two violations and no differences make 3, which is returned as 1.
    const int status = Findings() + Balance();
    out.Flush();
    EndWorld();
    return status == 0 ? 0 : 1;
  }

 private:
  // In the order made. Number 0 for a command made under an allocation
  // fault; a null command for a numbered creation that gave none.
  struct LiveCommand {
    int number;
    // A plain pointer with no reference added by this list; EndCommand is what disposes of the
    // command.
    QELBaseUnknown* command;
  };
  // The object is held by address only, because taking a reference would alter the count being
  // recorded. The label is an owned copy, so it can still be printed after the object is gone;
  // EndWorld deletes it.
  struct Snapshot {
    const QELBaseUnknown* object;
    long references;
    char* label;
  };

  // The sets and the selector come first because the editor is constructed from them.
  void MakeWorld() {
    selection_ = new SelectionSet();
    highlight_ = new HighlightSet();
    selector_ = new CommandSelector();
    editor_ = new Editor(selection_, highlight_, selector_);
    Editor::SetCurrent(editor_);
    for (int at = 0; at < scenario_.elementCount; ++at) {
      elements_[at] = new Element(scenario_.elements[at]);
    }
    // A second pass, because an element may name one that comes later in the scenario. Associates
    // {1, NullEntry} of element 0 become {elements_[1], nullptr}, which needs element 1 to exist
    // already.
    for (int at = 0; at < scenario_.elementCount; ++at) {
      Element* associates[MaxAssociates];
      for (int position = 0; position < scenario_.associateCount[at]; ++position) {
        associates[position] = EntryElement(scenario_.associates[at][position]);
      }
      elements_[at]->SetAssociates(associates, scenario_.associateCount[at]);
    }
    // These are the host's own commands, which Activate steps hand to the selector. They are
    // separate from the plug-in's commands in live_. The label is the name under which reports
    // show them.
    for (int at = 0; at < scenario_.commandNameCount; ++at) {
      commands_[at] =
          new QELCommand(QELString(scenario_.commandNames[at]), QELCommandModeExclusive);
      ObjectTable::SetLabel(commands_[at], scenario_.commandNames[at]);
    }
  }

  // Gives back the reference each object got when it was created. The current editor is cleared
  // first, so that nothing can look it up while it is being released, and the editor goes before
  // the sets it was built on.
  void EndWorld() {
    Editor::SetCurrent(nullptr);
    for (int at = 0; at < snapshotCount_; ++at) {
      delete[] snapshot_[at].label;
    }
    delete[] snapshot_;
    for (int at = 0; at < problemCount_; ++at) {
      delete[] problems_[at];
    }
    for (int at = 0; at < scenario_.commandNameCount; ++at) {
      commands_[at]->Release();
    }
    for (int at = 0; at < scenario_.elementCount; ++at) {
      elements_[at]->Release();
    }
    editor_->Release();
    selector_->Release();
    highlight_->Release();
    selection_->Release();
  }

  // Before the plug-in first touches anything.
  void TakeSnapshot() {
    snapshotCount_ = ObjectTable::LiveCount();
    // The extra entry keeps the array from having size zero.
    snapshot_ = new Snapshot[static_cast<unsigned>(snapshotCount_) + 1];
    for (int at = 0; at < snapshotCount_; ++at) {
      const QELBaseUnknown* object = ObjectTable::LiveObject(at);
      snapshot_[at] = Snapshot{object, ObjectTable::ReferenceCount(object),
                               CopyText(ObjectTable::Label(object))};
    }
  }

  // An element A with associate B and a null entry prints as "A -> B null"; one without associates
  // prints "A -> (none)".
  void PrintModel() const {
    Output& out = Output::Standard();
    out << "\nmodel\n";
    if (scenario_.elementCount == 0) {
      out << "  (no elements)\n";
    }
    for (int at = 0; at < scenario_.elementCount; ++at) {
      out << "  " << scenario_.elements[at] << " ->";
      if (scenario_.associateCount[at] == 0) {
        out << " (none)";
      }
      for (int position = 0; position < scenario_.associateCount[at]; ++position) {
        const int entry = scenario_.associates[at][position];
        out << ' ' << (entry == NullEntry ? "null" : scenario_.elements[entry]);
      }
      out << '\n';
    }
  }

  void PrintState() const {
    Output& out = Output::Standard();
    out << "  selection  ";
    if (selection_->GetSize() == 0) {
      out << "(empty)";
    }
    // Selection positions count from 1, while the highlight entries below count from 0.
    for (int position = 1; position <= selection_->GetSize(); ++position) {
      out << (position > 1 ? " " : "") << ObjectTable::Label(selection_->GetElement(position));
    }
    out << "\n  highlight  ";
    if (highlight_->EntryCount() == 0) {
      out << "(empty)";
    }
    // Each object is followed by its number of insertions, as in "A x2, B x1", so an unmatched
    // insertion shows even when the object is still highlighted.
    for (int at = 0; at < highlight_->EntryCount(); ++at) {
      out << (at > 0 ? ", " : "") << ObjectTable::Label(highlight_->EntryObject(at)) << " x"
          << highlight_->EntryInsertions(at);
    }
    out << '\n';
  }

  // Turns a scenario index into its element. NullEntry gives a null pointer, which lets a scenario
  // put null entries into selections and associates; other values must be valid indexes into
  // elements_.
  Element* EntryElement(int entry) const { return entry == NullEntry ? nullptr : elements_[entry]; }
  QELBaseUnknown* EntryObject(int entry) const { return EntryElement(entry); }

  void Perform(const Step& step) {
    switch (step.kind) {
      case StepKind::Activate:
        selector_->SetActivatedCommand(commands_[step.commandName]);
        break;
      case StepKind::Deactivate:
        selector_->SetActivatedCommand(nullptr);
        break;
      case StepKind::Select: {
        // The array holds base pointers because an array of Element pointers can't be passed in
        // its place.
        QELBaseUnknown* entries[MaxEntries];
        for (int at = 0; at < step.entryCount; ++at) {
          entries[at] = EntryObject(step.entries[at]);
        }
        selection_->Replace(entries, step.entryCount);
        break;
      }
      case StepKind::Add:
        selection_->Add(EntryObject(step.entries[0]));
        break;
      case StepKind::Remove:
        selection_->Remove(EntryObject(step.entries[0]));
        break;
      case StepKind::Clear:
        selection_->Clear();
        break;
      case StepKind::Notify:
        Notify(step.notification);
        break;
      case StepKind::Create:
        Create(step);
        break;
      case StepKind::End:
        EndStep(step);
        break;
      case StepKind::Identity:
        Identity(step);
        break;
      case StepKind::Fault:
        SetFault(step.fault, true);
        break;
      case StepKind::Heal:
        if (step.allFaults) {
          // SetFault removes the entry matching the one passed, so the count falls by one per
          // round and the loop ends. The argument refers into the array itself, but its slot keeps
          // its value during the removal.
          while (activeFaultCount_ > 0) {
            SetFault(activeFaults_[activeFaultCount_ - 1], false);
          }
        } else {
          SetFault(step.fault, false);
        }
        break;
    }
  }

  bool IsActive(FaultKind kind) const {
    for (int at = 0; at < activeFaultCount_; ++at) {
      if (activeFaults_[at].kind == kind) {
        return true;
      }
    }
    return false;
  }

  // Change lets the selection publish for itself. The other kinds go straight to the event service
  // with a null notification, a ForgedNotification, or a real notification published with a null
  // sender.
  void Notify(Notification kind) {
    const char* event = QELCSOChangeNotification::ClassName();
    switch (kind) {
      case Notification::Change:
        selection_->Publish();
        break;
      case Notification::Null:
        EventService::Publish(selection_, event, nullptr);
        break;
      case Notification::Forged:
      case Notification::Foreign: {
        auto* forged = new ForgedNotification(kind == Notification::Forged ? 1 : 0);
        EventService::Publish(selection_, event, forged);
        // Drops the reference from the creation, so the object lives on only if a receiver kept
        // one.
        forged->Release();
        break;
      }
      case Notification::Unpublished: {
        auto* loose = new QELCSOChangeNotification();
        // The label lets Balance name this notification if it is still live at the end.
        ObjectTable::SetLabel(loose, "loose");
        EventService::Publish(nullptr, event, loose);
        loose->Release();
        break;
      }
    }
  }

  void Create(const Step& step) {
    // Read once at the start, as it decides both the number and whether the allocation is made to
    // fail. Creations without, with and again without the fault get numbers 1, 0 and 2.
    const bool allocationFails = IsActive(FaultKind::Allocation);
    // A creation whose allocation fails takes no number.
    const int number = allocationFails ? 0 : ++numbered_;
    // Takes the editor away for this one creation; it is put back below.
    if (step.withoutEditor) {
      Editor::SetCurrent(nullptr);
    }
    Allocation::FailNext(allocationFails);
    QELBaseUnknown* made = plugin_.Create();
    // Switched off right after the call, so a failure the plug-in did not use up can't carry over
    // into later work.
    Allocation::FailNext(false);
    // Restores the editor unless a NoEditor fault is active, in which case it has to stay null
    // after this step too.
    Editor::SetCurrent(IsActive(FaultKind::NoEditor) ? nullptr : editor_);
    // Null is the expected result under an allocation fault and is then no problem. Otherwise the
    // number is kept with a null command, so that later creations keep the numbers the scenario
    // counts on.
    if (made == nullptr) {
      Item("made", "nothing: the creation function gave null");
      if (number != 0) {
        Problem("the creation function gave null without an allocation fault");
        // A number that ends nothing.
        AddLive(number, nullptr);
      }
      return;
    }
    // The host treats only a command as a command.
    if (PluginModule::IsAKindOf(made, "QELCommand") == 0) {
      // The note is built before the release below, since its text comes from the object.
      char* note = JoinText("a ", PluginModule::GetMetaName(made), ", not a QELCommand");
      Item("made", note);
      delete[] note;
      Problem("the creation function made something other than a QELCommand");
      made->Release();
      if (number != 0) {
        AddLive(number, nullptr);
      }
      return;
    }
    Item("made", ObjectTable::Label(made));
    // The command is still added with number 0, so that the end of the run disposes of it.
    if (number == 0) {
      Problem("the creation function made a command although its allocation failed");
    }
    AddLive(number, made);
  }

  // Appends, which keeps the list in order of creation; Latest and the shutdown in Go depend on
  // that order.
  void AddLive(int number, QELBaseUnknown* command) {
    if (liveCount_ < MaxCommands) {
      live_[liveCount_++] = LiveCommand{number, command};
    }
  }

  // Where in live_ the numbered command is, or -1.
  int LiveAt(int number) const {
    for (int at = 0; at < liveCount_; ++at) {
      // Number 0 must not match: Latest returns it for "none", while commands made under an
      // allocation fault carry it in the list.
      if (number != 0 && live_[at].number == number) {
        return at;
      }
    }
    return -1;
  }

  // The latest numbered command still live; 0 when there is none.
  int Latest() const {
    // Numbers grow with the order of creation, so the first one found from the back is the
    // highest. Numbers 1, 0, 2 give 2, and 1 once that entry is forgotten. A numbered entry with a
    // null command counts as well.
    for (int at = liveCount_ - 1; at >= 0; --at) {
      if (live_[at].number != 0) {
        return live_[at].number;
      }
    }
    return 0;
  }

  // Moves the later entries down by one instead of filling the gap with the last, because the
  // order matters. Indexes from LiveAt past this point are stale afterwards.
  void Forget(int at) {
    for (int next = at + 1; next < liveCount_; ++next) {
      live_[next - 1] = live_[next];
    }
    --liveCount_;
  }

  // The live command of that number, or null, with a note under `key` and a
  // problem, when it was never made.
  QELBaseUnknown* FindLive(int number, const char* key, const char* task) {
    const int at = LiveAt(number);
    if (at >= 0 && live_[at].command != nullptr) {
      return live_[at].command;
    }
    // Room for "-2147483648", 11 characters, and the terminating null.
    char digits[12];
    const char* text = NumberText(number, digits);
    char* note = JoinText("nothing: command ", text, " was never made");
    Item(key, note);
    delete[] note;
    char* problem = JoinText("command ", text, " was never made, so it cannot ", task);
    Problem(problem);
    delete[] problem;
    // Drops the entry of a creation that gave nothing once it has been reported, so the next step
    // without a number reaches an earlier command.
    if (at >= 0) {
      Forget(at);
    }
    return nullptr;
  }

  void EndStep(const Step& step) {
    // A step that names no command has 0 here and means the latest one.
    const int number = step.command != 0 ? step.command : Latest();
    const bool requestOnly = step.ending == Ending::RequestOnly;
    const char* key = requestOnly                         ? "requested"
                      : step.ending == Ending::DeleteOnly ? "deleted"
                                                          : "ended";
    QELBaseUnknown* command = FindLive(number, key, "end");
    if (command == nullptr) {
      return;
    }
    // Built before EndCommand, because the label is needed while the command still exists.
    char* note =
        JoinText(requestOnly ? "delayed destruction of " : "", ObjectTable::Label(command));
    Item(key, note);
    delete[] note;
    // After a request alone the command stays in the list, so a later step or the end of the run
    // can still delete it.
    if (!requestOnly) {
      Forget(LiveAt(number));
    }
    EndCommand(command, step.ending);
  }

  // As the host ends a command: RequestDelayedDestruction, then deletion; or one of the two.
  static void EndCommand(QELBaseUnknown* command, Ending how) {
    // Full passes both tests, so the request is made before the deletion.
    if (how != Ending::DeleteOnly) {
      PluginModule::RequestDelayedDestruction(command);
    }
    if (how != Ending::RequestOnly) {
      PluginModule::Delete(command);
    }
  }

  // A class-identity call on the latest command, through its table.
  void Identity(const Step& step) {
    QELBaseUnknown* command = FindLive(Latest(), "result", "answer a class-identity call");
    if (command == nullptr) {
      return;
    }
    switch (step.identity) {
      case IdentityCall::MetaObject: {
        const QELMetaClass* record = PluginModule::GetMetaObject(command);
        // Both branches give an allocated copy, so the one delete[] below fits either.
        char* shown =
            record == nullptr ? CopyText("null") : JoinText("meta(", record->GetMetaName(), ")");
        Item("result", shown);
        delete[] shown;
        break;
      }
      case IdentityCall::MetaName: {
        const char* name = PluginModule::GetMetaName(command);
        Item("result", name == nullptr ? "null" : name);
        break;
      }
      case IdentityCall::KindOf:
        // The plug-in may answer with a value other than 1; whatever is not zero is shown as "1".
        Item("result", PluginModule::IsAKindOf(command, step.className) != 0 ? "1" : "0");
        break;
    }
  }

  // Updates the list of active faults and then applies or undoes the effect. The list is what
  // IsActive and "heal all" work from, so both parts have to stay in step.
  void SetFault(const Fault& fault, bool active) {
    if (active) {
      if (activeFaultCount_ < MaxActiveFaults) {
        activeFaults_[activeFaultCount_++] = fault;
      }
    } else {
      for (int at = 0; at < activeFaultCount_; ++at) {
        // The fault number is not compared, so healing needs only the kind and the element.
        if (activeFaults_[at].kind == fault.kind && activeFaults_[at].element == fault.element) {
          // The last entry fills the gap. Order has no meaning in this list, unlike in live_.
          activeFaults_[at] = activeFaults_[--activeFaultCount_];
          break;
        }
      }
    }
    // A negative index means the fault concerns no element. Query, NoSet, NullEntry, AllNull and
    // NoPath use the pointer unchecked, so those kinds must come with an element.
    Element* element = fault.element >= 0 ? elements_[fault.element] : nullptr;
    switch (fault.kind) {
      case FaultKind::Allocation:
        // Nothing to switch here: Create asks IsActive and arms the failure just around the
        // plug-in's call.
        break;
      case FaultKind::Subscription:
        EventService::RefuseSubscriptions(active);
        break;
      case FaultKind::Creation:
        // Number 0 sets the flag and passes no number; a fault with number 2 passes false and 2.
        // Healing passes false and 0.
        AssociativeHighlightFaults::SetCreationFault(active && fault.number == 0,
                                                     active ? fault.number : 0);
        break;
      case FaultKind::Query:
        element->queryFails = active;
        break;
      case FaultKind::NoSet:
        element->answersWithoutSet = active;
        break;
      case FaultKind::NullEntry:
        element->nullEntryAt = active ? fault.number : 0;
        break;
      case FaultKind::AllNull:
        element->allNull = active;
        break;
      case FaultKind::NoPath:
        element->hasPath = !active;
        break;
      case FaultKind::NoEditor:
        // Takes effect at once, while Create checks the list again when it restores the editor.
        Editor::SetCurrent(active ? nullptr : editor_);
        break;
      case FaultKind::NoSelector:
        editor_->SetWithSelector(!active);
        break;
      case FaultKind::NoSelectionSet:
        editor_->SetWithSelection(!active);
        break;
      case FaultKind::NoHighlightSet:
        editor_->SetWithHighlight(!active);
        break;
    }
  }

  // Kept as "step N: what".
  void Problem(const char* what) {
    if (problemCount_ < MaxCommands) {
      char digits[12];
      // The joined text belongs to problems_ until EndWorld deletes it. In step 3 it starts with
      // "step 3: ".
      problems_[problemCount_++] = JoinText("step ", NumberText(stepNumber_, digits), ": ", what);
    }
  }

  // How many problems and violations there were.
  int Findings() const {
    Output& out = Output::Standard();
    if (problemCount_ > 0) {
      out << "\nproblems with creating and ending: " << problemCount_ << '\n';
      for (int at = 0; at < problemCount_; ++at) {
        Line(problems_[at]);
      }
    }
    if (Violations::Count() > 0) {
      out << "\nviolations caught by the host: " << Violations::Count() << '\n';
      for (int at = 0; at < Violations::Count(); ++at) {
        Line(Violations::At(at));
      }
    }
    return problemCount_ + Violations::Count();
  }

  // "  text", escaped.
  static void Line(const char* text) {
    char* shown = EscapedText(text, Escape::ForTranscript);
    Output::Standard() << "  " << shown << '\n';
    delete[] shown;
  }

  // Gives "1 reference" or "3 references" followed by the tail, which Balance leaves null when
  // nothing follows. The caller deletes the result.
  static char* References(long count, const char* tail) {
    char digits[12];
    return JoinText(NumberText(count, digits), count == 1 ? " reference" : " references", tail);
  }

  // Each host object not as it was before the plug-in touched it, and each
  // made since and still live; printed in sorted order. How many there are.
  int Balance() const {
    // An upper bound: each snapshot entry and each live object adds at most one difference.
    const int most = snapshotCount_ + ObjectTable::LiveCount();
    auto** differences = new char*[static_cast<unsigned>(most) + 1];
    int count = 0;
    char digits[12];
    for (int at = 0; at < snapshotCount_; ++at) {
      const Snapshot& before = snapshot_[at];
      // A negative count is taken as the object being gone, and the label is then not asked for.
      const long now = ObjectTable::ReferenceCount(before.object);
      // Another object may live at a freed one's address; the label tells them apart.
      if (now < 0 || !SameText(ObjectTable::Label(before.object), before.label)) {
        char* had = References(before.references, nullptr);
        differences[count++] = JoinText(before.label, ": gone, had ", had);
        delete[] had;
      } else if (now != before.references) {
        // An object that went from 1 reference to 2 reads "A: 2 references, had 1".
        char* references = References(now, ", had ");
        differences[count++] =
            JoinText(before.label, ": ", references, NumberText(before.references, digits));
        delete[] references;
      }
    }
    for (int at = 0; at < ObjectTable::LiveCount(); ++at) {
      const QELBaseUnknown* object = ObjectTable::LiveObject(at);
      // If a new object took over a freed one's address, the old one is reported as gone above and
      // the new one here as left over.
      if (!InSnapshot(object)) {
        char* references =
            References(ObjectTable::ReferenceCount(object), ", made during the run and still live");
        differences[count++] = JoinText(ObjectTable::Label(object), ": ", references);
        delete[] references;
      }
    }
    // An insertion sort by text, so the report does not depend on the order of the object table.
    for (int at = 1; at < count; ++at) {
      for (int before = at; before > 0 && TextBefore(differences[before], differences[before - 1]);
           --before) {
        char* swapped = differences[before];
        differences[before] = differences[before - 1];
        differences[before - 1] = swapped;
      }
    }
    Output& out = Output::Standard();
    out << '\n';
    if (count == 0) {
      out << "reference balance: clean, " << snapshotCount_
          << " host objects as they were, none left over\n";
    } else {
      out << "reference balance: " << count
          << (count == 1 ? " object is not as it was\n" : " objects are not as they were\n");
    }
    for (int at = 0; at < count; ++at) {
      Line(differences[at]);
      delete[] differences[at];
    }
    delete[] differences;
    return count;
  }

  // Address and label must both match, for the same reason as in Balance: an address alone may
  // have been reused.
  bool InSnapshot(const QELBaseUnknown* object) const {
    for (int at = 0; at < snapshotCount_; ++at) {
      if (snapshot_[at].object == object &&
          SameText(ObjectTable::Label(object), snapshot_[at].label)) {
        return true;
      }
    }
    return false;
  }

  // Scenario and plug-in are borrowed and must outlive the Run.
  const Scenario& scenario_;
  const PluginModule& plugin_;
  SelectionSet* selection_ = nullptr;
  HighlightSet* highlight_ = nullptr;
  CommandSelector* selector_ = nullptr;
  Editor* editor_ = nullptr;
  // Only the first elementCount entries are set, and likewise the first commandNameCount of
  // commands_; the rest must not be read.
  Element* elements_[MaxElements];
  QELCommand* commands_[MaxCommandNames];
  Snapshot* snapshot_ = nullptr;
  int snapshotCount_ = 0;
  LiveCommand live_[MaxCommands];
  int liveCount_ = 0;
  // Commands numbered so far.
  int numbered_ = 0;
  // Counts from 1 and goes into problem texts.
  int stepNumber_ = 0;
  Fault activeFaults_[MaxActiveFaults];
  int activeFaultCount_ = 0;
  char* problems_[MaxCommands];
  int problemCount_ = 0;
};

}  // namespace

int RunScenario(const Scenario& scenario, const PluginModule& plugin, const char* pluginName) {
  // Run holds its fixed-size arrays directly, so allocating it keeps them off the stack. The
  // status is 0 when nothing was found and 1 otherwise.
  Run* run = new Run(scenario, plugin);
  const int status = run->Go(pluginName);
  delete run;
  return status;
}

}  // namespace msvchost
