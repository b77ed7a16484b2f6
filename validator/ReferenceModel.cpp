#include "validator/ReferenceModel.h"

#include <algorithm>

namespace validator {
namespace {

const char* const Guard[] = {"QELFrmEditor::GetCurrentEditor() -> ", "editor.GetSelector() -> ",
                             "selector.GetActivatedCommand() -> "};
const char* const ActiveNames[] = {"Select", "Measure"};

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

ReferenceModel::ReferenceModel(const WorldPlan& world, std::size_t instanceSize)
    : world_(world),
      instanceSize_(instanceSize),
      queryFaults_(static_cast<std::size_t>(world.elementCount), 0),
      setsMade_(static_cast<std::size_t>(world.elementCount), 0) {}

std::size_t ReferenceModel::Pick(int index) const {
  return static_cast<std::size_t>(index) % commands_.size();
}

std::string ReferenceModel::PathOf(const Entry& entry) const {
  return entry.hasPath ? "path(" + ElementName(entry.element) + ")" : "null";
}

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

std::vector<std::string> ReferenceModel::Apply(const Step& step) {
  Lines lines;
  switch (step.kind) {
    case StepKind::Create:
      if (commands_.size() < MostLiveCommands) {
        Create(lines);
      }
      break;
    case StepKind::FailAllocation:
      lines.push_back("QELBaseUnknown::operator new(" + std::to_string(instanceSize_) +
                      ") -> null");
      break;
    case StepKind::End:
    case StepKind::RequestOnly:
    case StepKind::Delete: {
      if (commands_.empty()) {
        break;
      }
      const std::size_t which = Pick(step.a);
      Command& command = commands_[which];
      if (step.kind != StepKind::Delete) {
        ReleaseSteps(command, lines);
        lines.push_back(command.label + ".QELCommand::RequestDelayedDestruction()");
      }
      if (step.kind != StepKind::RequestOnly) {
        ReleaseSteps(command, lines);
        lines.push_back("QELBaseUnknown::operator delete(" + command.label + ")");
        commands_.erase(commands_.begin() + static_cast<std::ptrdiff_t>(which));
      }
      break;
    }
    case StepKind::Replace:
      selection_ = step.elements;
      Publish("notification#" + std::to_string(++notifications_), true, 1, true, lines);
      break;
    case StepKind::Add:
      selection_.push_back(step.elements.at(0));
      Publish("notification#" + std::to_string(++notifications_), true, 1, true, lines);
      break;
    case StepKind::Remove:
      selection_.erase(std::remove(selection_.begin(), selection_.end(), step.elements.at(0)),
                       selection_.end());
      Publish("notification#" + std::to_string(++notifications_), true, 1, true, lines);
      break;
    case StepKind::Clear:
      selection_.clear();
      Publish("notification#" + std::to_string(++notifications_), true, 1, true, lines);
      break;
    case StepKind::NotifyNull:
      Publish("null", true, 0, false, lines);
      break;
    case StepKind::NotifyForged:
      Publish("forged", true, step.a, false, lines);
      break;
    case StepKind::NotifyUnpublished:
      Publish("loose", false, 1, true, lines);
      break;
    case StepKind::Activate:
      active_ = step.a;
      break;
    case StepKind::EditorCurrent:
      editorCurrent_ = step.a != 0;
      break;
    case StepKind::SelectorPresent:
      selectorPresent_ = step.a != 0;
      break;
    case StepKind::CreationSets:
      creationSets_ = step.a;
      break;
    case StepKind::RefuseSubscriptions:
      refuse_ = step.a != 0;
      break;
    case StepKind::FailComponent:
      failingCreations_.insert(creationsAsked_ + 1 + step.a);
      break;
    case StepKind::QueryFault:
      queryFaults_[static_cast<std::size_t>(step.b)] = step.a;
      break;
    case StepKind::PathPresent:
      world_.pathless[static_cast<std::size_t>(step.b)] = step.a == 0;
      break;
    case StepKind::Identity:
      Identity(step, lines);
      break;
  }
  return lines;
}

void ReferenceModel::Create(Lines& lines) {
  lines.push_back("QELBaseUnknown::operator new(" + std::to_string(instanceSize_) + ") -> block");
  Command command;
  command.label = "QELPrtTRCrossHighlightCmd#" + std::to_string(++commandsMade_);
  command.paths = "paths#" + std::to_string(commandsMade_);
  lines.push_back(command.label + ".QELCommand(\"QELPrtTRCrossHighlightCmd\", 3)");
  lines.push_back(command.paths + ".QELListPtrQELPathElement(0)");
  lines.push_back(std::string(Guard[0]) + (editorCurrent_ ? "editor" : "null"));
  if (editorCurrent_) {
    const bool selection = creationSets_ != 1;
    const bool highlight = creationSets_ != 2;
    lines.push_back(std::string("editor.GetSelectionSet() -> ") +
                    (selection ? "selection" : "null"));
    if (selection) {
      lines.push_back("selection.AddRef() -> " + std::to_string(SelectionCount() + 1));
      command.holdsSelection = true;
    }
    lines.push_back(std::string("editor.GetHighlightSet() -> ") +
                    (highlight ? "highlight" : "null"));
    if (highlight) {
      lines.push_back("highlight.AddRef() -> " + std::to_string(HighlightCount() + 1));
      command.holdsHighlight = true;
    }
  }
  lines.push_back("QELCSOChangeNotification::ClassName() -> \"QELCSOChangeNotification\"");
  command.handle = refuse_ ? 0 : ++lastHandle_;
  lines.push_back(
      command.label + ".AddCallback(" + (command.holdsSelection ? "selection" : "null") +
      ", \"QELCSOChangeNotification\", method, null) -> " + std::to_string(command.handle));
  commands_.push_back(command);
}

void ReferenceModel::ReleaseSteps(Command& command, Lines& lines) {
  if (command.handle != 0) {
    lines.push_back(command.label + ".RemoveCallback(" +
                    (command.holdsSelection ? "selection" : "null") + ", " +
                    std::to_string(command.handle) + ") -> S_OK");
    command.handle = 0;
  }
  if (command.holdsSelection) {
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
  // Subscribers in the order they subscribed, which is the order they were made.
  for (Command& command : commands_) {
    if (command.handle != 0 && command.holdsSelection == fromSelection) {
      Notify(command, notification, kindAnswer, realNotification, lines);
    }
  }
}

void ReferenceModel::Notify(Command& command, const std::string& notification, int kindAnswer,
                            bool realNotification, Lines& lines) {
  lines.push_back(std::string(Guard[0]) + (editorCurrent_ ? "editor" : "null"));
  if (!editorCurrent_) {
    return;
  }
  lines.push_back(std::string(Guard[1]) + (selectorPresent_ ? "selector" : "null"));
  if (!selectorPresent_) {
    return;
  }
  lines.push_back(std::string(Guard[2]) + (active_ < 2 ? ActiveNames[active_] : "null"));
  if (active_ == 2) {
    return;
  }
  const std::string name = ActiveNames[active_];
  lines.push_back(name + ".GetName() -> " + Quoted(name));
  lines.push_back("QELString::operator==(\"Select\", " + Quoted(name) + ") -> " +
                  (active_ == 0 ? "1" : "0"));
  if (active_ != 0 || !command.holdsSelection) {
    return;
  }
  lines.push_back("selection.GetSize() -> " + std::to_string(selection_.size()));
  if (selection_.empty() || notification == "null") {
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
                  (realNotification ? notification : "null"));
  if (!realNotification) {
    return;
  }
  lines.push_back(command.paths + ".Size() -> " + std::to_string(command.entries.size()));
  if (!command.entries.empty()) {
    ClearHighlight(command, lines);
  }
  // The selection is walked from its last element to its first.
  lines.push_back("selection.GetSize() -> " + std::to_string(selection_.size()));
  for (std::size_t position = selection_.size(); position >= 1; --position) {
    const int element = selection_[position - 1];
    lines.push_back("selection.GetElement(" + std::to_string(position) + ") -> " +
                    ElementName(element));
    if (element >= 0) {
      HighlightAssociated(command, element, lines);
    }
  }
}

void ReferenceModel::ClearHighlight(Command& command, Lines& lines) {
  if (!command.holdsHighlight) {
    return;
  }
  lines.push_back(command.paths + ".Size() -> " + std::to_string(command.entries.size()));
  for (std::size_t index = 0; index < command.entries.size(); ++index) {
    const Entry& entry = command.entries[index];
    const std::string path = PathOf(entry);
    lines.push_back(command.paths + ".operator[](" + std::to_string(index + 1) + ") -> " + path);
    if (entry.hasPath) {
      lines.push_back("highlight.Remove(" + path + ")");
      lines.push_back(path + ".Release() -> 0");
      if (--highlighted_[entry.element] == 0) {
        highlighted_.erase(entry.element);
      }
    }
  }
  command.entries.clear();
  lines.push_back(command.paths + ".RemoveAll(1)");
}

void ReferenceModel::HighlightAssociated(Command& command, int element, Lines& lines) {
  const std::string name = ElementName(element);
  const bool fails = failingCreations_.count(++creationsAsked_) != 0;
  const std::string component =
      fails ? "null" : "QELTerRUVBiDiHighlight#" + std::to_string(++components_);
  lines.push_back(
      "QELInstantiateComponent(\"QELTerRUVBiDiHighlight\", IID_QELIRUVAssociativeHighlight, "
      "&component) -> " +
      std::string(fails ? "E_FAIL, " : "S_OK, ") + component);
  if (fails) {
    return;
  }
  const int fault = queryFaults_[static_cast<std::size_t>(element)];
  if (fault != 0) {
    lines.push_back(component + ".GetAssociatedElements(" + name + ", &set) -> " +
                    (fault == 1 ? "E_FAIL" : "S_OK") + ", null");
    lines.push_back(component + ".Release() -> 0");
    return;
  }
  const std::string set =
      "associates(" + name + ")#" + std::to_string(++setsMade_[static_cast<std::size_t>(element)]);
  lines.push_back(component + ".GetAssociatedElements(" + name + ", &set) -> S_OK, " + set);
  const std::vector<int>& associates = world_.associates[static_cast<std::size_t>(element)];
  lines.push_back(set + ".GetSize() -> " + std::to_string(associates.size()));
  for (std::size_t position = 0; position < associates.size(); ++position) {
    const int associate = associates[position];
    lines.push_back(set + ".operator[](" + std::to_string(position) + ") -> " +
                    ElementName(associate));
    if (associate >= 0 && command.holdsHighlight) {
      const Entry entry{associate, !world_.pathless[static_cast<std::size_t>(associate)]};
      lines.push_back("highlight.Insert(" + ElementName(associate) + ")");
      lines.push_back(ElementName(associate) + ".GetPathElement() -> " + PathOf(entry));
      command.entries.push_back(entry);
      lines.push_back(command.paths + ".Append(" + PathOf(entry) + ") -> " +
                      std::to_string(command.entries.size()));
      ++highlighted_[associate];
    }
  }
  if (!associates.empty() && command.holdsHighlight) {
    lines.push_back("highlight.EndInsertions()");
  }
  lines.push_back(set + ".Release() -> 0");
  lines.push_back(component + ".Release() -> 0");
}

void ReferenceModel::Identity(const Step& step, Lines& lines) {
  if (commands_.empty()) {
    return;
  }
  if (!metaRetrieved_) {
    lines.push_back("QELCommand::MetaObject() -> meta(QELCommand)");
    lines.push_back(
        "fct_RetrieveMetaObject(\"QELPrtTRCrossHighlightCmd\", 1, meta(QELCommand), \"QELNull\", "
        "\"KarvelUI\", " +
        std::to_string(instanceSize_) + ") -> meta(QELPrtTRCrossHighlightCmd)");
    metaRetrieved_ = true;
  }
  if (step.a == 0) {
    lines.push_back("result: meta(QELPrtTRCrossHighlightCmd)");
  } else if (step.a == 1) {
    lines.push_back("result: QELPrtTRCrossHighlightCmd");
  } else {
    const std::string& kind = KindNames()[static_cast<std::size_t>(step.b)];
    const bool answer = kind == "QELPrtTRCrossHighlightCmd" || kind == "QELCommand" ||
                        kind == "QELEventSubscriber" || kind == "QELBaseUnknown";
    lines.push_back("meta(QELPrtTRCrossHighlightCmd).IsAKindOf(" + Quoted(kind) + ") -> " +
                    (answer ? "1" : "0"));
    lines.push_back(std::string("result: ") + (answer ? "1" : "0"));
  }
}

std::vector<std::string> ReferenceModel::Highlight() const {
  std::vector<std::string> entries;
  for (const auto& [element, count] : highlighted_) {
    entries.push_back(ElementName(element) + " x" + std::to_string(count));
  }
  std::sort(entries.begin(), entries.end());
  return entries;
}

std::vector<std::string> ReferenceModel::Objects() const {
  std::vector<long> elementCounts(static_cast<std::size_t>(world_.elementCount), 1);
  std::vector<std::string> objects = {"editor=1",
                                      "selection=" + std::to_string(SelectionCount()),
                                      "highlight=" + std::to_string(HighlightCount()),
                                      "selector=1",
                                      "Select=1",
                                      "Measure=1"};
  for (const Command& command : commands_) {
    objects.push_back(command.label + "=1");
    for (const Entry& entry : command.entries) {
      if (entry.hasPath) {
        objects.push_back(PathOf(entry) + "=1");
        ++elementCounts[static_cast<std::size_t>(entry.element)];
      }
    }
  }
  for (int element = 0; element < world_.elementCount; ++element) {
    objects.push_back(ElementName(element) + "=" +
                      std::to_string(elementCounts[static_cast<std::size_t>(element)]));
  }
  std::sort(objects.begin(), objects.end());
  return objects;
}

}  // namespace validator
