/*
 * Keeps the single table that says how each fault is written, explained and drawn at random, and
 * answers lookups in it. One SyntaxOf goes from a keyword to its row, the other from a kind, and
 * FaultName builds on the latter, so reading and writing a fault agree by sharing a row.
 * DrawFaultNumber takes a row's number field and turns it into a value that fits the model. The
 * table does not change once built, so the calls may come in any order.
 */
#include "harness/HostEvent.h"

namespace harness {

// Built on the first call and kept as a const vector, so the references and pointers that both
// SyntaxOf overloads give out into it stay valid until the program's static objects are destroyed.
const std::vector<FaultSyntax>& FaultTable() {
  // Row order matters twice: the help lists the faults in it, and the first row is the fallback of
  // the lookup by kind. Keywords and kinds must each stay distinct, since a lookup stops at its
  // first match.
  static const std::vector<FaultSyntax> table = {
      {"allocation",
       FaultKind::Allocation,
       false,
       FaultNumber::None,
       "allocation",
       "the command's allocation gives null",
       {1, 10}},
      {"subscription",
       FaultKind::Subscription,
       false,
       FaultNumber::None,
       "subscription",
       "the event service refuses subscriptions",
       {1, 50}},
      {"delivered-twice",
       FaultKind::DeliveredTwice,
       false,
       FaultNumber::None,
       "delivered-twice",
       "the event service delivers each notification twice\nover: to every subscriber, then to "
       "every one again",
       {1, 40}},
      {"creation",
       FaultKind::Creation,
       false,
       FaultNumber::CreationOfStep,
       "creation [N]",
       "component creation fails: every one, or the N-th of\neach step",
       {3, 50}},
      {"positive-creation",
       FaultKind::PositiveCreation,
       false,
       FaultNumber::None,
       "positive-creation",
       "component creation succeeds with S_FALSE, a positive\nstatus, which is no failure",
       {1, 50}},
      {"query",
       FaultKind::Query,
       true,
       FaultNumber::None,
       "query NAME",
       "the query for NAME fails",
       {1, 50}},
      {"query-with-set",
       FaultKind::QueryWithSet,
       true,
       FaultNumber::None,
       "query-with-set NAME",
       "the query for NAME fails and still writes a set, which\nthe host keeps: the caller "
       "is given no reference to it",
       {1, 50}},
      {"no-set",
       FaultKind::NoSet,
       true,
       FaultNumber::None,
       "no-set NAME",
       "the query for NAME succeeds but gives no set",
       {1, 50}},
      {"positive-query",
       FaultKind::PositiveQuery,
       true,
       FaultNumber::None,
       "positive-query NAME",
       "the query for NAME succeeds with S_FALSE, a positive\nstatus, which is no failure",
       {1, 50}},
      {"null-entry",
       FaultKind::NullEntry,
       true,
       FaultNumber::PositionInAnswer,
       "null-entry NAME [AT]",
       "the answer for NAME holds a null entry at position AT,\nfrom 1; by default after the "
       "last associate",
       {1, 50}},
      {"all-null",
       FaultKind::AllNull,
       true,
       FaultNumber::None,
       "all-null NAME",
       "every entry of the answer for NAME is null, one for\neach associate and at least one",
       {1, 50}},
      {"doubled",
       FaultKind::Doubled,
       true,
       FaultNumber::None,
       "doubled NAME",
       "the answer for NAME holds each associate twice, one\nafter the other",
       {1, 50}},
      {"no-path",
       FaultKind::NoPath,
       true,
       FaultNumber::None,
       "no-path NAME",
       "NAME has no path element",
       {4, 40}},
      {"no-editor",
       FaultKind::NoEditor,
       false,
       FaultNumber::None,
       "no-editor",
       "there is no current editor",
       {3, 40}},
      {"no-selector",
       FaultKind::NoSelector,
       false,
       FaultNumber::None,
       "no-selector",
       "the editor has no command selector",
       {2, 40}},
      {"no-selection-set",
       FaultKind::NoSelectionSet,
       false,
       FaultNumber::None,
       "no-selection-set",
       "the editor has no selection set, for commands made then",
       {2, 20}},
      {"no-highlight-set",
       FaultKind::NoHighlightSet,
       false,
       FaultNumber::None,
       "no-highlight-set",
       "the editor has no highlight set, for commands made then",
       {2, 20}},
  };
  return table;
}

int DrawFaultNumber(FaultNumber number, const std::string& element, const Model& model,
                    const std::function<int(int)>& below) {
  switch (number) {
    case FaultNumber::None:
      return 0;
    case FaultNumber::CreationOfStep:
      // Every creation, or the first, second or third of each step.
      return below(4);
    case FaultNumber::PositionInAnswer: {
      auto associates = model.associates.find(element);
      // An element without an entry in the map counts as having no associates; null entries that
      // are listed do count.
      const int count =
          associates == model.associates.end() ? 0 : static_cast<int>(associates->second.size());
      // With two associates, below(3) gives 0 to 2 and the position is 1 to 3, where 3 stands
      // after the last one. With none, below(1) can only give 0, so the position is 1.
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
  // Reached only by a kind without a row; a reference cannot say "none", so the allocation row
  // stands in.
  return FaultTable().front();
}

const FaultSyntax* SyntaxOf(const std::string& keyword) {
  for (const FaultSyntax& syntax : FaultTable()) {
    // The whole keyword is compared, case included, so "query" does not match the row of
    // "query-with-set".
    if (keyword == syntax.keyword) {
      return &syntax;
    }
  }
  return nullptr;
}

// Leaves the fault's number out; StepText adds it where a step needs it.
std::string FaultName(const Fault& fault) {
  std::string name = SyntaxOf(fault.kind).keyword;
  if (!fault.element.empty()) {
    name += " " + fault.element;
  }
  return name;
}

}  // namespace harness
