#include "harness/HostEvent.h"

namespace harness {

const std::vector<FaultSyntax>& FaultTable() {
  static const std::vector<FaultSyntax> table = {
      {"allocation",
       FaultKind::Allocation,
       false,
       false,
       "allocation",
       "the command's allocation gives null",
       {1, 10, FaultNumber::None}},
      {"subscription",
       FaultKind::Subscription,
       false,
       false,
       "subscription",
       "the event service refuses subscriptions",
       {1, 50, FaultNumber::None}},
      {"creation",
       FaultKind::Creation,
       false,
       true,
       "creation [N]",
       "component creation fails: every one, or the N-th of\neach step",
       {3, 50, FaultNumber::CreationOfStep}},
      {"positive-creation",
       FaultKind::PositiveCreation,
       false,
       false,
       "positive-creation",
       "component creation succeeds with S_FALSE, a positive\nstatus, which is no failure",
       {1, 50, FaultNumber::None}},
      {"query",
       FaultKind::Query,
       true,
       false,
       "query NAME",
       "the query for NAME fails",
       {1, 50, FaultNumber::None}},
      {"no-set",
       FaultKind::NoSet,
       true,
       false,
       "no-set NAME",
       "the query for NAME succeeds but gives no set",
       {1, 50, FaultNumber::None}},
      {"positive-query",
       FaultKind::PositiveQuery,
       true,
       false,
       "positive-query NAME",
       "the query for NAME succeeds with S_FALSE, a positive\nstatus, which is no failure",
       {1, 50, FaultNumber::None}},
      {"null-entry",
       FaultKind::NullEntry,
       true,
       true,
       "null-entry NAME [AT]",
       "the answer for NAME holds a null entry at position AT,\nfrom 1; by default after the "
       "last associate",
       {1, 50, FaultNumber::PositionInAnswer}},
      {"all-null",
       FaultKind::AllNull,
       true,
       false,
       "all-null NAME",
       "every entry of the answer for NAME is null, one for\neach associate and at least one",
       {1, 50, FaultNumber::None}},
      {"no-path",
       FaultKind::NoPath,
       true,
       false,
       "no-path NAME",
       "NAME has no path element",
       {4, 40, FaultNumber::None}},
      {"no-editor",
       FaultKind::NoEditor,
       false,
       false,
       "no-editor",
       "there is no current editor",
       {3, 40, FaultNumber::None}},
      {"no-selector",
       FaultKind::NoSelector,
       false,
       false,
       "no-selector",
       "the editor has no command selector",
       {2, 40, FaultNumber::None}},
      {"no-selection-set",
       FaultKind::NoSelectionSet,
       false,
       false,
       "no-selection-set",
       "the editor has no selection set, for commands made then",
       {2, 20, FaultNumber::None}},
      {"no-highlight-set",
       FaultKind::NoHighlightSet,
       false,
       false,
       "no-highlight-set",
       "the editor has no highlight set, for commands made then",
       {2, 20, FaultNumber::None}},
  };
  return table;
}

int DrawFaultNumber(FaultNumber number, const std::string& element, const Model& world,
                    const std::function<int(int)>& below) {
  switch (number) {
    case FaultNumber::None:
      return 0;
    case FaultNumber::CreationOfStep:
      // Every creation, or the first, second or third of each step.
      return below(4);
    case FaultNumber::PositionInAnswer: {
      auto associates = world.associates.find(element);
      const int count =
          associates == world.associates.end() ? 0 : static_cast<int>(associates->second.size());
      return 1 + below(count + 1);
    }
  }
  return 0;
}

const FaultSyntax& SyntaxOf(FaultKind kind) {
  for (const FaultSyntax& syntax : FaultTable()) {
    if (syntax.kind == kind) {
      return syntax;
    }
  }
  return FaultTable().front();
}

std::string FaultName(const Fault& fault) {
  std::string name = SyntaxOf(fault.kind).keyword;
  if (!fault.element.empty()) {
    name += " " + fault.element;
  }
  return name;
}

}  // namespace harness
