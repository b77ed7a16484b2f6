#include "harness/HostEvent.h"

namespace harness {

const std::vector<FaultSyntax>& FaultTable() {
  static const std::vector<FaultSyntax> table = {
      {"allocation", FaultKind::Allocation, false, false, "allocation",
       "the command's allocation gives null"},
      {"subscription", FaultKind::Subscription, false, false, "subscription",
       "the event service refuses subscriptions"},
      {"creation", FaultKind::Creation, false, true, "creation [N]",
       "component creation fails: every one, or the N-th of\neach step"},
      {"positive-creation", FaultKind::PositiveCreation, false, false, "positive-creation",
       "component creation succeeds with S_FALSE, a positive\nstatus, which is no failure"},
      {"query", FaultKind::Query, true, false, "query NAME", "the query for NAME fails"},
      {"no-set", FaultKind::NoSet, true, false, "no-set NAME",
       "the query for NAME succeeds but gives no set"},
      {"positive-query", FaultKind::PositiveQuery, true, false, "positive-query NAME",
       "the query for NAME succeeds with S_FALSE, a positive\nstatus, which is no failure"},
      {"null-entry", FaultKind::NullEntry, true, true, "null-entry NAME [AT]",
       "the answer for NAME holds a null entry at position AT,\nfrom 1; by default after the "
       "last associate"},
      {"all-null", FaultKind::AllNull, true, false, "all-null NAME",
       "every entry of the answer for NAME is null, one for\neach associate and at least one"},
      {"no-path", FaultKind::NoPath, true, false, "no-path NAME", "NAME has no path element"},
      {"no-editor", FaultKind::NoEditor, false, false, "no-editor", "there is no current editor"},
      {"no-selector", FaultKind::NoSelector, false, false, "no-selector",
       "the editor has no command selector"},
      {"no-selection-set", FaultKind::NoSelectionSet, false, false, "no-selection-set",
       "the editor has no selection set, for commands made then"},
      {"no-highlight-set", FaultKind::NoHighlightSet, false, false, "no-highlight-set",
       "the editor has no highlight set, for commands made then"},
  };
  return table;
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
