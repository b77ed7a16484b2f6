/*
 * Puts a Step into a short English phrase. Describe chooses the wording by the step's kind, which
 * also decides how a, b and elements are read: a may be a command number, a yes or no, or one of
 * three choices. ElementName and KindNames turn positions into names, and no state changes between
 * calls.
 */
#include "validator/ValidationStep.h"

namespace validator {

const std::vector<std::string>& KindNames() {
  // Step::b is a position in this list, so reordering it changes what existing steps mean.
  static const std::vector<std::string> names = {"QELPrtTRCrossHighlightCmd",
                                                 "QELCommand",
                                                 "QELEventSubscriber",
                                                 "QELBaseUnknown",
                                                 "QELCSO",
                                                 "Select",
                                                 "qelcommand"};
  return names;
}

std::string ElementName(int position) {
  // Negative positions stand for a null entry, so -1 reads "null" and 3 reads "e3".
  return position < 0 ? "null" : "e" + std::to_string(position);
}

namespace {
std::string Entries(const std::vector<int>& elements) {
  std::string text;
  for (int element : elements) {
    // The space goes before each name so that the text joins straight onto a verb: {2, -1} after
    // "select" gives "select e2 null", and an empty list leaves the verb alone.
    text += " " + ElementName(element);
  }
  return text;
}
}  // namespace

std::string Describe(const Step& step) {
  const std::string a = std::to_string(step.a);
  switch (step.kind) {
    case StepKind::Create:
      return "create";
    case StepKind::End:
      return "end command " + a + " (delayed destruction, then deletion)";
    case StepKind::RequestOnly:
      return "request delayed destruction of command " + a;
    case StepKind::Delete:
      return "delete command " + a;
    case StepKind::Replace:
      return "select" + Entries(step.elements);
    case StepKind::Add:
      return "add" + Entries(step.elements);
    case StepKind::Remove:
      return "remove" + Entries(step.elements);
    case StepKind::Clear:
      return "clear";
    case StepKind::NotifyNull:
      return "notify with a null notification";
    case StepKind::NotifyForged:
      return "notify with a forged notification whose kind test answers " + a;
    case StepKind::NotifyUnpublished:
      return "notify from no publisher";
    case StepKind::Activate:
      // Values other than 0 and 1 read as "deactivate".
      return step.a == 0 ? "activate Select" : step.a == 1 ? "activate Measure" : "deactivate";
    case StepKind::EditorCurrent:
      return step.a != 0 ? "editor current" : "no current editor";
    case StepKind::SelectorPresent:
      return step.a != 0 ? "command selector back" : "no command selector";
    case StepKind::CreationSets:
      return step.a == 0   ? "editor has both sets"
             : step.a == 1 ? "editor has no selection set"
                           : "editor has no highlight set";
    case StepKind::FailAllocation:
      return "create with a failing allocation";
    case StepKind::RefuseSubscriptions:
      return step.a != 0 ? "event service refuses subscriptions" : "event service subscribes";
    case StepKind::FailComponent:
      // a counts the creations that come before the failing one, so a = 0 reads "component
      // creation 1 from now fails".
      return "component creation " + std::to_string(step.a + 1) + " from now fails";
    case StepKind::QueryFault:
      // Here b is the element and a the outcome: a = 1 with b = 3 reads "query for e3 fails".
      return "query for " + ElementName(step.b) +
             (step.a == 0   ? " answers"
              : step.a == 1 ? " fails"
                            : " gives no set");
    case StepKind::PathPresent:
      return ElementName(step.b) + (step.a != 0 ? " has a path" : " has no path");
    case StepKind::Identity:
      // b is used only for the kind test, where it must be from 0 to 6, a position in KindNames.
      return step.a == 0   ? "GetMetaObject on a command"
             : step.a == 1 ? "GetMetaName on a command"
                           : "IsAKindOf(\"" + KindNames()[static_cast<std::size_t>(step.b)] +
                                 "\") on a command";
  }
  // Reached only by a value that is no enumerator. Without a default label, a compiler can warn
  // when a new kind has no case.
  return "?";
}

}  // namespace validator
