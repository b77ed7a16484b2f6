#include "validator/ReferenceModel.h"

#include <algorithm>

#include "harness/HighlightLine.h"
#include "harness/Labels.h"
#include "harness/ServiceAnswer.h"

namespace validator {
namespace {

namespace event = harness::event;
namespace labels = harness::labels;
using harness::FaultKind;

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

const std::string CommandClass = labels::CrossHighlightCommand;
// Must stay below CommandClass: globals of one file are initialised in the order they are defined.
const std::string MetaLabel = "meta(" + CommandClass + ")";

}  // namespace

ReferenceModel::ReferenceModel(const harness::Model& model, std::size_t instanceSize,
                               bool metaRetrieved)
    : model_(model), instanceSize_(instanceSize), metaRetrieved_(metaRetrieved) {}

std::string ReferenceModel::PathOf(const Entry& entry) const {
  return entry.hasPath ? "path(" + entry.element + ")" : std::string(harness::NullName);
}

// One base reference that exists without any command, plus one for a command that holds the set.
// Two commands of which one found no selection set give 2.
long ReferenceModel::SelectionCount() const {
  return 1 + static_cast<long>(
                 std::count_if(commands_.begin(), commands_.end(),
                               [](const Command& command) { return command.holdsSelection; }));
}

long ReferenceModel::HighlightCount() const {
  return 1 + static_cast<long>(
                 std::count_if(commands_.begin(), commands_.end(),
                               [](const Command& command) { return command.holdsHighlight; }));
}

ReferenceModel::Command* ReferenceModel::Latest() {
  return commands_.empty() ? nullptr : &commands_.back();
}

// The creation counter restarts with the event, so CreationOutcomeOf is told 1 for the first
// component tried in it, whatever earlier events made.
std::vector<std::string> ReferenceModel::Apply(const harness::HostEvent& event) {
  Lines lines;
  creationsThisStep_ = 0;
  std::visit([&](const auto& step) { On(step, lines); }, event);
  return lines;
}

void ReferenceModel::On(const event::Activate& activate, Lines& /*lines*/) {
  active_ = activate.command;
}

void ReferenceModel::On(const event::Deactivate& /*deactivate*/, Lines& /*lines*/) {
  active_.clear();
}

void ReferenceModel::On(const event::Select& select, Lines& lines) {
  // The selection changes before publishing, because Notify reads its size and elements from
  // selection_.
  selection_ = select.entries;
  Publish(ChangeNotification(), true, 1, true, lines);
}

void ReferenceModel::On(const event::Add& add, Lines& lines) {
  selection_.push_back(add.entry);
  Publish(ChangeNotification(), true, 1, true, lines);
}

void ReferenceModel::On(const event::Remove& remove, Lines& lines) {
  // Takes out every entry equal to the given one, duplicates included. The notification goes out
  // even when nothing matched.
  selection_.erase(std::remove(selection_.begin(), selection_.end(), remove.entry),
                   selection_.end());
  Publish(ChangeNotification(), true, 1, true, lines);
}

void ReferenceModel::On(const event::Clear& /*clear*/, Lines& lines) {
  selection_.clear();
  Publish(ChangeNotification(), true, 1, true, lines);
}

void ReferenceModel::On(const event::Notify& notify, Lines& lines) {
  // The arguments decide how far Notify gets. Null stops after the first selection.GetSize,
  // Foreign at IsAKindOf, and Forged passes IsAKindOf but fails the cast. Unpublished carries a
  // real notification, yet goes to subscribers that hold no selection, so it gets no further than
  // the comparison of the command's name.
  switch (notify.kind) {
    case event::Notification::Change:
      Publish(ChangeNotification(), true, 1, true, lines);
      break;
    case event::Notification::Null:
      Publish(harness::NullName, true, 0, false, lines);
      break;
    case event::Notification::Forged:
      Publish("forged", true, 1, false, lines);
      break;
    case event::Notification::Foreign:
      Publish("forged", true, 0, false, lines);
      break;
    case event::Notification::Unpublished:
      Publish("loose", false, 1, true, lines);
      break;
  }
}

void ReferenceModel::On(const event::Create& create, Lines& lines) {
  Create(create.withoutEditor, lines);
}

void ReferenceModel::On(const event::End& end, Lines& lines) { End(end, lines); }

void ReferenceModel::On(const event::Identity& identity, Lines& lines) {
  Identity(identity, lines);
}

void ReferenceModel::On(const event::InjectFault& inject, Lines& /*lines*/) {
  faults_.Inject(inject.fault);
}

void ReferenceModel::On(const event::Heal& heal, Lines& /*lines*/) {
  if (heal.fault) {
    faults_.Heal(*heal.fault);
  } else {
    faults_.HealAll();
  }
}

std::vector<std::string> ReferenceModel::EndAll() {
  Lines lines;
  // Ends commands oldest first. The loop relies on a default End erasing the command it names; one
  // that only requested destruction would leave it at the front for ever.
  while (!commands_.empty()) {
    event::End end;
    end.command = commands_.front().number;
    End(end, lines);
  }
  return lines;
}

void ReferenceModel::Create(bool withoutEditor, Lines& lines) {
  // The number is drawn before the allocation test, whereas commandsMade_ counts commands that got
  // their memory. After one failed allocation, the first command made is still labelled "#1".
  const int number = numbering_.Next(faults_);
  if (faults_.IsActive(FaultKind::Allocation)) {
    lines.push_back("QELBaseUnknown::operator new(" + std::to_string(instanceSize_) + ") -> null");
    return;
  }
  lines.push_back("QELBaseUnknown::operator new(" + std::to_string(instanceSize_) + ") -> block");
  Command command;
  command.number = number;
  command.label = CommandClass + "#" + std::to_string(++commandsMade_);
  command.paths = "paths#" + std::to_string(commandsMade_);
  lines.push_back(command.label + ".QELCommand(\"" + CommandClass + "\", 3)");
  lines.push_back(command.paths + ".QELListPtrQELPathElement(0)");
  // Without an editor neither set is asked for, so both hold flags stay false, but the command
  // still subscribes, with a null publisher.
  const bool editorCurrent = !withoutEditor && !faults_.IsActive(FaultKind::NoEditor);
  lines.push_back(std::string("QELFrmEditor::GetCurrentEditor() -> ") +
                  (editorCurrent ? labels::Editor : harness::NullName));
  if (editorCurrent) {
    const bool selection = !faults_.IsActive(FaultKind::NoSelectionSet);
    const bool highlight = !faults_.IsActive(FaultKind::NoHighlightSet);
    lines.push_back(std::string("editor.GetSelectionSet() -> ") +
                    (selection ? labels::Selection : harness::NullName));
    if (selection) {
      // The new command is not in commands_ yet, so its own reference is added by hand: the first
      // command's AddRef gives 1 + 1 = 2.
      lines.push_back("selection.AddRef() -> " + std::to_string(SelectionCount() + 1));
      command.holdsSelection = true;
    }
    lines.push_back(std::string("editor.GetHighlightSet() -> ") +
                    (highlight ? labels::Highlight : harness::NullName));
    if (highlight) {
      lines.push_back("highlight.AddRef() -> " + std::to_string(HighlightCount() + 1));
      command.holdsHighlight = true;
    }
  }
  lines.push_back("QELCSOChangeNotification::ClassName() -> \"QELCSOChangeNotification\"");
  // Zero means not subscribed, and Publish skips such a command. A failed subscription uses up no
  // handle, so the next success gets the number that follows the last success.
  command.handle = faults_.IsActive(FaultKind::Subscription) ? 0 : ++lastHandle_;
  lines.push_back(command.label + ".AddCallback(" +
                  (command.holdsSelection ? labels::Selection : harness::NullName) +
                  ", \"QELCSOChangeNotification\", method, null) -> " +
                  std::to_string(command.handle));
  // Stores a copy, so the flags and the handle must be final by this point.
  commands_.push_back(command);
  // The host's test that what it was given is a command.
  RetrieveMeta(lines);
  lines.push_back(MetaLabel + ".IsAKindOf(\"QELCommand\") -> 1");
}

void ReferenceModel::End(const event::End& end, Lines& lines) {
  // Ended is given the newest command's number, or 0 when there is none. A number that matches no
  // command ends nothing and writes no line.
  const int number =
      harness::CommandNumbering::Ended(end, commands_.empty() ? 0 : commands_.back().number);
  auto found = std::find_if(commands_.begin(), commands_.end(),
                            [&](const Command& command) { return command.number == number; });
  if (found == commands_.end()) {
    return;
  }
  Command& command = *found;
  // An ending that both requests and deletes runs ReleaseSteps twice. The first pass gives
  // everything back; the second finds the handle, flags and entries cleared and writes just
  // "Size() -> 0" and "RemoveAll(1)". After RequestOnly the command stays in commands_ without a
  // handle, so notifications no longer reach it, and it can still be deleted later.
  if (end.how != event::Ending::DeleteOnly) {
    ReleaseSteps(command, lines);
    lines.push_back(command.label + ".QELCommand::RequestDelayedDestruction()");
  }
  if (end.how != event::Ending::RequestOnly) {
    ReleaseSteps(command, lines);
    // Written before the erase, since command refers to the element that the erase destroys.
    lines.push_back("QELBaseUnknown::operator delete(" + command.label + ")");
    commands_.erase(found);
  }
}

// Gives back what the command holds and clears each mark as it goes, which is what makes a second
// pass short. It leaves highlighted_ alone: the paths are released without a highlight.Remove, so
// the elements stay in the predicted highlight after the command has ended.
void ReferenceModel::ReleaseSteps(Command& command, Lines& lines) {
  // Comes first because the line names the publisher by holdsSelection, which the next step
  // clears.
  if (command.handle != 0) {
    lines.push_back(command.label + ".RemoveCallback(" +
                    (command.holdsSelection ? labels::Selection : harness::NullName) + ", " +
                    std::to_string(command.handle) + ") -> S_OK");
    command.handle = 0;
  }
  if (command.holdsSelection) {
    // The flag is still set while counting, hence the minus one: with two holders the count is 3
    // and the line says 2.
    lines.push_back("selection.Release() -> " + std::to_string(SelectionCount() - 1));
    command.holdsSelection = false;
  }
  if (command.holdsHighlight) {
    lines.push_back("highlight.Release() -> " + std::to_string(HighlightCount() - 1));
    command.holdsHighlight = false;
  }
  lines.push_back(command.paths + ".Size() -> " + std::to_string(command.entries.size()));
  for (std::size_t index = 0; index < command.entries.size(); ++index) {
    const std::string path = PathOf(command.entries[index]);
    // The path list is indexed from 1, unlike the set of associates in HighlightAssociated, which
    // is indexed from 0.
    lines.push_back(command.paths + ".operator[](" + std::to_string(index + 1) + ") -> " + path);
    if (command.entries[index].hasPath) {
      lines.push_back(path + ".Release() -> 0");
    }
  }
  command.entries.clear();
  lines.push_back(command.paths + ".RemoveAll(1)");
}

void ReferenceModel::Publish(const std::string& notification, bool fromSelection, int kindAnswer,
                             bool realNotification, Lines& lines) {
  // A double delivery repeats the whole round: two commands are notified in the order 1, 2, 1, 2,
  // not 1, 1, 2, 2.
  const int rounds = faults_.IsActive(FaultKind::DeliveredTwice) ? 2 : 1;
  for (int round = 0; round < rounds; ++round) {
    // Subscribers in the order they subscribed, which is the order they were made.
    for (Command& command : commands_) {
      // A command made without a selection set subscribed to a null publisher, so it hears what is
      // not published from the selection, and nothing that is.
      if (command.handle != 0 && command.holdsSelection == fromSelection) {
        Notify(command, notification, kindAnswer, realNotification, lines);
      }
    }
  }
}

// Follows the callback call by call. A line is written before the test on its answer, because the
// call has been made even when its answer ends the callback. With another command active, for
// example, the last line is the name comparison with "-> 0".
void ReferenceModel::Notify(Command& command, const std::string& notification, int kindAnswer,
                            bool realNotification, Lines& lines) {
  const bool editorCurrent = !faults_.IsActive(FaultKind::NoEditor);
  lines.push_back(std::string("QELFrmEditor::GetCurrentEditor() -> ") +
                  (editorCurrent ? labels::Editor : harness::NullName));
  if (!editorCurrent) {
    return;
  }
  const bool selectorPresent = !faults_.IsActive(FaultKind::NoSelector);
  lines.push_back(std::string("editor.GetSelector() -> ") +
                  (selectorPresent ? labels::Selector : harness::NullName));
  if (!selectorPresent) {
    return;
  }
  lines.push_back("selector.GetActivatedCommand() -> " +
                  (active_.empty() ? std::string(harness::NullName) : active_));
  if (active_.empty()) {
    return;
  }
  const bool isSelect = active_ == labels::SelectCommand;
  lines.push_back(active_ + ".GetName() -> " + Quoted(active_));
  lines.push_back("QELString::operator==(\"Select\", " + Quoted(active_) + ") -> " +
                  (isSelect ? "1" : "0"));
  // The missing selection set is noticed only here, after the name comparison, and adds no line of
  // its own.
  if (!isSelect || !command.holdsSelection) {
    return;
  }
  lines.push_back("selection.GetSize() -> " + std::to_string(selection_.size()));
  // Returns before ClearHighlight, so emptying the selection keeps the highlight of the one
  // before. A null notification is likewise noticed only after the size has been read.
  if (selection_.empty() || notification == harness::NullName) {
    return;
  }
  lines.push_back("QELCSOChangeNotification::ClassName() -> \"QELCSOChangeNotification\"");
  lines.push_back(notification + ".IsAKindOf(\"QELCSOChangeNotification\") -> " +
                  std::to_string(kindAnswer));
  if (kindAnswer == 0) {
    return;
  }
  lines.push_back("QELCSOChangeNotification::MetaObject() -> meta(QELCSOChangeNotification)");
  lines.push_back("QELSysDynamicCast(meta(QELCSOChangeNotification), " + notification + ") -> " +
                  (realNotification ? notification : std::string(harness::NullName)));
  // The kind test can say yes and the cast still give null, as for a forged notification; the old
  // highlight then stays.
  if (!realNotification) {
    return;
  }
  // This size is read even for an empty list. When the list has entries, ClearHighlight reads it
  // once more, so the same line appears twice running.
  lines.push_back(command.paths + ".Size() -> " + std::to_string(command.entries.size()));
  if (!command.entries.empty()) {
    ClearHighlight(command, lines);
  }
  // The selection is walked from its last element to its first.
  lines.push_back("selection.GetSize() -> " + std::to_string(selection_.size()));
  // Positions count from 1, which also lets the unsigned counter stop at 0 without wrapping. Two
  // elements give GetElement(2), then GetElement(1); a null element is read but creates no
  // component.
  for (std::size_t position = selection_.size(); position >= 1; --position) {
    const std::string& element = selection_[position - 1];
    lines.push_back("selection.GetElement(" + std::to_string(position) + ") -> " + element);
    if (element != harness::NullName) {
      HighlightAssociated(command, element, lines);
    }
  }
}

// Undoes what this command inserted for the previous selection. Entries are added only while
// holdsHighlight is set, and ReleaseSteps clears both together, so a command with entries also has
// the set to remove them from.
void ReferenceModel::ClearHighlight(Command& command, Lines& lines) {
  if (!command.holdsHighlight) {
    return;
  }
  lines.push_back(command.paths + ".Size() -> " + std::to_string(command.entries.size()));
  for (std::size_t index = 0; index < command.entries.size(); ++index) {
    const Entry& entry = command.entries[index];
    const std::string path = PathOf(entry);
    lines.push_back(command.paths + ".operator[](" + std::to_string(index + 1) + ") -> " + path);
    // An entry without a path cannot be taken out again: no Remove is written and its count in
    // highlighted_ stays as it is.
    if (entry.hasPath) {
      lines.push_back("highlight.Remove(" + path + ")");
      lines.push_back(path + ".Release() -> 0");
      // The counts are shared by the commands. An element inserted twice goes from 2 to 1 and
      // stays listed; at 0 it is erased, so that Highlight shows no line for it.
      if (--highlighted_[entry.element] == 0) {
        highlighted_.erase(entry.element);
      }
    }
  }
  command.entries.clear();
  lines.push_back(command.paths + ".RemoveAll(1)");
}

void ReferenceModel::HighlightAssociated(Command& command, const std::string& element,
                                         Lines& lines) {
  const harness::CreationOutcome creation =
      harness::CreationOutcomeOf(faults_, ++creationsThisStep_);
  const bool fails = creation == harness::CreationOutcome::Fails;
  const std::string component = fails ? std::string(harness::NullName)
                                      : "QELTerRUVBiDiHighlight#" + std::to_string(++components_);
  // A positive status is success all the same.
  const char* const created = fails                                                ? "E_FAIL, "
                              : creation == harness::CreationOutcome::MadePositive ? "S_FALSE, "
                                                                                   : "S_OK, ";
  lines.push_back(
      "QELInstantiateComponent(\"QELTerRUVBiDiHighlight\", IID_QELIRUVAssociativeHighlight, "
      "&component) -> " +
      std::string(created) + component);
  if (fails) {
    return;
  }
  const harness::QueryOutcome query = harness::QueryOutcomeOf(faults_, element);
  using harness::QueryOutcome;
  const bool made = query != QueryOutcome::Fails && query != QueryOutcome::NoSet;
  const std::string set =
      made ? "associates(" + element + ")#" + std::to_string(++setsMade_[element])
           : std::string(harness::NullName);
  const char* const answered = query == QueryOutcome::Fails || query == QueryOutcome::FailsWithSet
                                   ? "E_FAIL, "
                               : query == QueryOutcome::SetPositive ? "S_FALSE, "
                                                                    : "S_OK, ";
  lines.push_back(component + ".GetAssociatedElements(" + element + ", &set) -> " + answered + set);
  if (query != QueryOutcome::Set && query != QueryOutcome::SetPositive) {
    // No set, or the component's: the command gives back only the component.
    lines.push_back(component + ".Release() -> 0");
    return;
  }
  auto given = model_.associates.find(element);
  const std::vector<std::string> associates = harness::AnswerOf(
      faults_, element,
      given == model_.associates.end() ? std::vector<std::string>() : given->second);
  lines.push_back(set + ".GetSize() -> " + std::to_string(associates.size()));
  for (std::size_t position = 0; position < associates.size(); ++position) {
    const std::string& associate = associates[position];
    lines.push_back(set + ".operator[](" + std::to_string(position) + ") -> " + associate);
    if (associate != harness::NullName && command.holdsHighlight) {
      const Entry entry{associate, !faults_.IsActive(FaultKind::NoPath, associate)};
      lines.push_back("highlight.Insert(" + associate + ")");
      lines.push_back(associate + ".GetPathElement() -> " + PathOf(entry));
      command.entries.push_back(entry);
      lines.push_back(command.paths + ".Append(" + PathOf(entry) + ") -> " +
                      std::to_string(command.entries.size()));
      ++highlighted_[associate];
    }
  }
  // Once the answer holds anything, inserted or not.
  if (!associates.empty() && command.holdsHighlight) {
    lines.push_back("highlight.EndInsertions()");
  }
  lines.push_back(set + ".Release() -> 0");
  lines.push_back(component + ".Release() -> 0");
}

// Writes the two retrieval lines at most once for the model's life. They land in whichever comes
// first, a creation that got its memory or an identity call, unless the constructor was told that
// retrieval had already happened.
void ReferenceModel::RetrieveMeta(Lines& lines) {
  if (metaRetrieved_) {
    return;
  }
  lines.push_back("QELCommand::MetaObject() -> meta(QELCommand)");
  lines.push_back("fct_RetrieveMetaObject(\"" + CommandClass +
                  "\", 1, meta(QELCommand), \"QELNull\", \"KarvelUI\", " +
                  std::to_string(instanceSize_) + ") -> " + MetaLabel);
  metaRetrieved_ = true;
}

void ReferenceModel::Identity(const event::Identity& identity, Lines& lines) {
  // Without a command nothing is asked, and the retrieval is not used up either.
  if (Latest() == nullptr) {
    return;
  }
  RetrieveMeta(lines);
  switch (identity.call) {
    case event::IdentityCall::MetaObject:
      lines.push_back("result: " + MetaLabel);
      break;
    case event::IdentityCall::MetaName:
      lines.push_back("result: " + CommandClass);
      break;
    case event::IdentityCall::KindOf: {
      const std::string& kind = identity.className;
      // Yes for the command's own class and the three base classes named here; another name, an
      // unknown one included, gets 0.
      const bool answer = kind == CommandClass || kind == "QELCommand" ||
                          kind == "QELEventSubscriber" || kind == "QELBaseUnknown";
      lines.push_back(MetaLabel + ".IsAKindOf(" + Quoted(kind) + ") -> " + (answer ? "1" : "0"));
      lines.push_back(std::string("result: ") + (answer ? "1" : "0"));
      break;
    }
  }
}

std::vector<std::string> ReferenceModel::Highlight() const {
  std::vector<std::string> entries;
  for (const auto& [element, count] : highlighted_) {
    entries.push_back(harness::HighlightLine(element, count));
  }
  // Sorted as finished lines, the way LiveWorld::Highlight sorts its own, so the two lists can be
  // compared directly.
  std::sort(entries.begin(), entries.end());
  return entries;
}

// Predicts the objects that stay live between events. Components and sets of associates are
// missing because their sequences release them before the event ends.
std::vector<std::string> ReferenceModel::Objects() const {
  std::map<std::string, long> elementCounts;
  for (const std::string& element : model_.elements) {
    // One base reference for an element of the model; the loop over the commands adds one for a
    // path that leads to it. An element with paths in two commands gives "=3" and two separate
    // path lines with "=1".
    elementCounts[element] = 1;
  }
  std::vector<std::string> objects = {
      std::string(labels::Editor) + "=1",
      std::string(labels::Selection) + "=" + std::to_string(SelectionCount()),
      std::string(labels::Highlight) + "=" + std::to_string(HighlightCount()),
      std::string(labels::Selector) + "=1",
      std::string(labels::SelectCommand) + "=1",
      std::string(labels::OtherCommand) + "=1"};
  for (const Command& command : commands_) {
    objects.push_back(command.label + "=1");
    for (const Entry& entry : command.entries) {
      if (entry.hasPath) {
        objects.push_back(PathOf(entry) + "=1");
        ++elementCounts[entry.element];
      }
    }
  }
  for (const auto& [element, count] : elementCounts) {
    objects.push_back(element + "=" + std::to_string(count));
  }
  // The fixed objects, commands, paths and elements were gathered group by group; sorting gives
  // the order LiveWorld::Objects uses.
  std::sort(objects.begin(), objects.end());
  return objects;
}

}  // namespace validator
