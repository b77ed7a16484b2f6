// What a selection change that passes every test does: takes out the previous
// cross-highlight, then highlights the associates of each selected element,
// last selected first, giving back every reference it is handed.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>

#include "standin/ComponentRegistry.h"
#include "standin/ObjectRegistry.h"
#include "support/HostWorld.h"

namespace {

using Lines = std::vector<std::string>;
using testsupport::JournalOf;

Lines& operator+=(Lines& lines, const Lines& more) {
  lines.insert(lines.end(), more.begin(), more.end());
  return lines;
}

// The tests of a passing notification, then the list's size.
Lines Passing(int selected, int notification, int listed) {
  const std::string note = "notification#" + std::to_string(notification);
  return {"QELFrmEditor::GetCurrentEditor() -> editor",
          "editor.GetSelector() -> selector",
          "selector.GetActivatedCommand() -> Select",
          "Select.GetName() -> \"Select\"",
          "QELString::operator==(\"Select\", \"Select\") -> 1",
          "selection.GetSize() -> " + std::to_string(selected),
          "QELCSOChangeNotification::ClassName() -> \"QELCSOChangeNotification\"",
          note + ".IsAKindOf(\"QELCSOChangeNotification\") -> 1",
          "QELCSOChangeNotification::MetaObject() -> meta(QELCSOChangeNotification)",
          "QELSysDynamicCast(meta(QELCSOChangeNotification), " + note + ") -> " + note,
          "paths#1.Size() -> " + std::to_string(listed)};
}

// ClearHighlight over the list's entries ("null" for a null entry).
Lines Clearing(const Lines& entries) {
  Lines lines = {"paths#1.Size() -> " + std::to_string(entries.size())};
  for (std::size_t index = 0; index < entries.size(); ++index) {
    const std::string& entry = entries[index];
    lines.push_back("paths#1.operator[](" + std::to_string(index + 1) + ") -> " + entry);
    if (entry != "null") {
      lines += {"highlight.Remove(" + entry + ")", entry + ".Release() -> 0"};
    }
  }
  lines.push_back("paths#1.RemoveAll(1)");
  return lines;
}

std::string Component(int number) { return "QELTerRUVBiDiHighlight#" + std::to_string(number); }

// Fetching the selected element and creating its component.
Lines Creating(int position, const std::string& element, int component) {
  return {"selection.GetElement(" + std::to_string(position) + ") -> " + element,
          "QELInstantiateComponent(\"QELTerRUVBiDiHighlight\", IID_QELIRUVAssociativeHighlight, "
          "&component) -> S_OK, " +
              Component(component)};
}

struct Associate {
  std::string element;  // "null" for a null entry
  bool hasPath = true;
};

// The query and what follows it for one selected element whose associates
// are `associates`; `listed` is the list's size before.
Lines Highlighting(const std::string& element, int component, int setNumber,
                   const std::vector<Associate>& associates, int listed, bool highlightSet = true) {
  const std::string set = "associates(" + element + ")#" + std::to_string(setNumber);
  Lines lines = {
      Component(component) + ".GetAssociatedElements(" + element + ", &set) -> S_OK, " + set,
      set + ".GetSize() -> " + std::to_string(associates.size())};
  for (std::size_t index = 0; index < associates.size(); ++index) {
    const Associate& associate = associates[index];
    lines.push_back(set + ".operator[](" + std::to_string(index) + ") -> " + associate.element);
    if (associate.element != "null" && highlightSet) {
      const std::string path = associate.hasPath ? "path(" + associate.element + ")" : "null";
      lines += {"highlight.Insert(" + associate.element + ")",
                associate.element + ".GetPathElement() -> " + path,
                "paths#1.Append(" + path + ") -> " + std::to_string(++listed)};
    }
  }
  if (highlightSet && !associates.empty()) {
    lines.push_back("highlight.EndInsertions()");
  }
  lines += {set + ".Release() -> 0", Component(component) + ".Release() -> 0"};
  return lines;
}

class CrossHighlight : public testsupport::HostWorld {
 public:
  // Objects alive now that exist only for the length of one query.
  std::vector<std::string> Transients() const {
    std::vector<std::string> found;
    for (const auto& [label, count] : standin::ObjectRegistry::CountsByLabel()) {
      if (label.rfind("QELTerRUVBiDiHighlight", 0) == 0 || label.rfind("associates(", 0) == 0 ||
          label.rfind("notification", 0) == 0) {
        found.push_back(label);
      }
    }
    return found;
  }
  long Count(const std::string& label) const {
    const auto counts = standin::ObjectRegistry::CountsByLabel();
    auto found = counts.find(label);
    return found == counts.end() ? 0 : found->second;
  }
};

TEST_F(CrossHighlight, TheFirstNotificationHighlightsWithoutClearing) {
  Associate("A", {"X", "Y"});
  QELBaseUnknown* command = CreateCommand();
  Lines expected = Passing(1, 1, 0);
  expected += {"selection.GetSize() -> 1"};
  expected += Creating(1, "A", 1);
  expected += Highlighting("A", 1, 1, {{"X"}, {"Y"}}, 0);
  EXPECT_EQ(JournalOf([&] { selection->Replace(Elements({"A"})); }), expected);
  EXPECT_EQ(Highlighted(), (Lines{"X x1", "Y x1"}));
  EXPECT_EQ(highlight->EndInsertionsCalls(), 1);
  // Each path element holds just the reference handed over; nothing else is left.
  EXPECT_EQ(Count("path(X)"), 1);
  EXPECT_EQ(Count("path(Y)"), 1);
  EXPECT_EQ(Transients(), Lines{});
  EndCommand(command);
  // The highlight outlives the command; the path elements do not.
  EXPECT_EQ(Highlighted(), (Lines{"X x1", "Y x1"}));
  EXPECT_EQ(Count("path(X)"), 0);
}

TEST_F(CrossHighlight, SelectedElementsAreHandledLastFirstAndTheNextPassClearsInInsertionOrder) {
  Associate("A", {"X"});
  Associate("B", {"Y", "Z"});
  Associate("C", {"W"});
  QELBaseUnknown* command = CreateCommand();
  Lines expected = Passing(3, 1, 0);
  expected += {"selection.GetSize() -> 3"};
  expected += Creating(3, "C", 1);
  expected += Highlighting("C", 1, 1, {{"W"}}, 0);
  expected += Creating(2, "B", 2);
  expected += Highlighting("B", 2, 1, {{"Y"}, {"Z"}}, 1);
  expected += Creating(1, "A", 3);
  expected += Highlighting("A", 3, 1, {{"X"}}, 3);
  EXPECT_EQ(JournalOf([&] { selection->Replace(Elements({"A", "B", "C"})); }), expected);
  EXPECT_EQ(Highlighted(), (Lines{"W x1", "Y x1", "Z x1", "X x1"}));

  // A new selection takes out the four, first to last, then highlights anew.
  expected = Passing(1, 2, 4);
  expected += Clearing({"path(W)", "path(Y)", "path(Z)", "path(X)"});
  expected += {"selection.GetSize() -> 1"};
  expected += Creating(1, "B", 4);
  expected += Highlighting("B", 4, 2, {{"Y"}, {"Z"}}, 0);
  EXPECT_EQ(JournalOf([&] { selection->Replace(Elements({"B"})); }), expected);
  EXPECT_EQ(Highlighted(), (Lines{"Y x1", "Z x1"}));
  EXPECT_EQ(Count("path(W)"), 0);
  EXPECT_EQ(Transients(), Lines{});
  EndCommand(command);
}

// One selection change after another, each with the calls it must make and
// what is highlighted after it.
struct Change {
  std::vector<std::string> selection;
  std::function<Lines()> journal;
  Lines highlighted;
};

struct Passage {
  const char* name;
  std::function<void(CrossHighlight&)> arrange;
  std::vector<Change> changes;
};

std::vector<Passage> Passages() {
  return {
      {"an element without associates",
       [](CrossHighlight& world) { world.Associate("A", {}); },
       {{{"A"},
         [] {
           Lines lines = Passing(1, 1, 0);
           lines += {"selection.GetSize() -> 1"};
           lines += Creating(1, "A", 1);
           lines += Highlighting("A", 1, 1, {}, 0);
           return lines;
         },
         {}}}},
      {"a null entry between two associates",
       [](CrossHighlight& world) {
         world.Associate("A", {"X", "null", "Z"});
       },
       {{{"A"},
         [] {
           Lines lines = Passing(1, 1, 0);
           lines += {"selection.GetSize() -> 1"};
           lines += Creating(1, "A", 1);
           lines += Highlighting("A", 1, 1, {{"X"}, {"null"}, {"Z"}}, 0);
           return lines;
         },
         {"X x1", "Z x1"}}}},
      {"associates that are all null",
       [](CrossHighlight& world) {
         world.Associate("A", {"null", "null"});
       },
       {{{"A"},
         [] {
           Lines lines = Passing(1, 1, 0);
           lines += {"selection.GetSize() -> 1"};
           lines += Creating(1, "A", 1);
           lines += Highlighting("A", 1, 1, {{"null"}, {"null"}}, 0);
           return lines;
         },
         {}}}},
      {"component creation fails for the middle element",
       [](CrossHighlight& world) {
         world.Associate("A", {"X"});
         world.Associate("B", {"Y"});
         world.Associate("C", {"Z"});
         standin::ComponentRegistry::FailCreation(2);
       },
       {{{"A", "B", "C"},
         [] {
           Lines lines = Passing(3, 1, 0);
           lines += {"selection.GetSize() -> 3"};
           lines += Creating(3, "C", 1);
           lines += Highlighting("C", 1, 1, {{"Z"}}, 0);
           lines += {"selection.GetElement(2) -> B",
                     "QELInstantiateComponent(\"QELTerRUVBiDiHighlight\", "
                     "IID_QELIRUVAssociativeHighlight, &component) -> E_FAIL, null"};
           lines += Creating(1, "A", 2);
           lines += Highlighting("A", 2, 1, {{"X"}}, 1);
           return lines;
         },
         {"Z x1", "X x1"}}}},
      {"the query fails, then gives no set",
       [](CrossHighlight& world) {
         world.Associate("A", {"X"});
         world.Associate("B", {"Y"});
         world.associations->failingQueries.insert(world.Element("A"));
         world.associations->queriesWithoutSet.insert(world.Element("B"));
       },
       {{{"A", "B"},
         [] {
           Lines lines = Passing(2, 1, 0);
           lines += {"selection.GetSize() -> 2"};
           lines += Creating(2, "B", 1);
           lines += {Component(1) + ".GetAssociatedElements(B, &set) -> S_OK, null",
                     Component(1) + ".Release() -> 0"};
           lines += Creating(1, "A", 2);
           lines += {Component(2) + ".GetAssociatedElements(A, &set) -> E_FAIL, null",
                     Component(2) + ".Release() -> 0"};
           return lines;
         },
         {}}}},
      {"no highlight set: nothing is inserted or kept",
       [](CrossHighlight& world) {
         world.Associate("A", {"X", "Y"});
         world.Associate("B", {});
         world.editor->SetHighlightSet(nullptr);
       },
       {{{"B", "A"},
         [] {
           Lines lines = Passing(2, 1, 0);
           lines += {"selection.GetSize() -> 2"};
           lines += Creating(2, "A", 1);
           lines += Highlighting("A", 1, 1, {{"X"}, {"Y"}}, 0, false);
           lines += Creating(1, "B", 2);
           lines += Highlighting("B", 2, 1, {}, 0, false);
           return lines;
         },
         {}},
        {{"A"},
         [] {
           // Still nothing kept, so nothing to clear.
           Lines lines = Passing(1, 2, 0);
           lines += {"selection.GetSize() -> 1"};
           lines += Creating(1, "A", 3);
           lines += Highlighting("A", 3, 2, {{"X"}, {"Y"}}, 0, false);
           return lines;
         },
         {}}}},
      {"a null element in the selection",
       [](CrossHighlight& world) { world.Associate("A", {"X"}); },
       {{{"null", "A"},
         [] {
           Lines lines = Passing(2, 1, 0);
           lines += {"selection.GetSize() -> 2"};
           lines += Creating(2, "A", 1);
           lines += Highlighting("A", 1, 1, {{"X"}}, 0);
           lines += {"selection.GetElement(1) -> null"};
           return lines;
         },
         {"X x1"}}}},
      {"an associate without a path stays highlighted for good",
       [](CrossHighlight& world) {
         world.Associate("A", {"X", "Y"});
         world.Associate("B", {"Z"});
         world.Element("X")->SetHasPath(false);
       },
       {{{"A"},
         [] {
           Lines lines = Passing(1, 1, 0);
           lines += {"selection.GetSize() -> 1"};
           lines += Creating(1, "A", 1);
           lines += Highlighting("A", 1, 1, {{"X", false}, {"Y"}}, 0);
           return lines;
         },
         {"X x1", "Y x1"}},
        {{"B"},
         [] {
           Lines lines = Passing(1, 2, 2);
           lines += Clearing({"null", "path(Y)"});
           lines += {"selection.GetSize() -> 1"};
           lines += Creating(1, "B", 2);
           lines += Highlighting("B", 2, 1, {{"Z"}}, 0);
           return lines;
         },
         {"X x1", "Z x1"}}}},
      {"a list of only null entries is still emptied",
       [](CrossHighlight& world) {
         world.Associate("A", {"X", "Y"});
         world.Associate("B", {});
         world.Element("X")->SetHasPath(false);
         world.Element("Y")->SetHasPath(false);
       },
       {{{"A"},
         [] {
           Lines lines = Passing(1, 1, 0);
           lines += {"selection.GetSize() -> 1"};
           lines += Creating(1, "A", 1);
           lines += Highlighting("A", 1, 1, {{"X", false}, {"Y", false}}, 0);
           return lines;
         },
         {"X x1", "Y x1"}},
        {{"B"},
         [] {
           Lines lines = Passing(1, 2, 2);
           lines += Clearing({"null", "null"});
           lines += {"selection.GetSize() -> 1"};
           lines += Creating(1, "B", 2);
           lines += Highlighting("B", 2, 1, {}, 0);
           return lines;
         },
         {"X x1", "Y x1"}}}},
      {"two elements share an associate",
       [](CrossHighlight& world) {
         world.Associate("A", {"X"});
         world.Associate("B", {"X"});
         world.Associate("C", {});
       },
       {{{"A", "B"},
         [] {
           Lines lines = Passing(2, 1, 0);
           lines += {"selection.GetSize() -> 2"};
           lines += Creating(2, "B", 1);
           lines += Highlighting("B", 1, 1, {{"X"}}, 0);
           lines += Creating(1, "A", 2);
           lines += Highlighting("A", 2, 1, {{"X"}}, 1);
           return lines;
         },
         {"X x2"}},
        {{"C"},
         [] {
           Lines lines = Passing(1, 2, 2);
           lines += Clearing({"path(X)", "path(X)"});
           lines += {"selection.GetSize() -> 1"};
           lines += Creating(1, "C", 3);
           lines += Highlighting("C", 3, 1, {}, 0);
           return lines;
         },
         {}}}},
  };
}

class CrossHighlightPassage : public CrossHighlight,
                              public ::testing::WithParamInterface<Passage> {};

TEST_P(CrossHighlightPassage, EachChangeMakesExactlyItsCallsAndBalancesItsReferences) {
  const Passage& passage = GetParam();
  passage.arrange(*this);
  QELBaseUnknown* command = CreateCommand();
  for (const Change& change : passage.changes) {
    EXPECT_EQ(JournalOf([&] { selection->Replace(Elements(change.selection)); }), change.journal());
    EXPECT_EQ(Highlighted(), change.highlighted);
    // Every component and set given back; each path held once, by the command.
    EXPECT_EQ(Transients(), Lines{});
    for (const auto& [label, count] : standin::ObjectRegistry::CountsByLabel()) {
      if (label.rfind("path(", 0) == 0) {
        EXPECT_EQ(count, 1) << label;
      }
    }
  }
  EndCommand(command);
  // Teardown takes nothing out of the highlight set.
  EXPECT_EQ(Highlighted(), passage.changes.back().highlighted);
}

INSTANTIATE_TEST_SUITE_P(Passages, CrossHighlightPassage, ::testing::ValuesIn(Passages()),
                         [](const ::testing::TestParamInfo<Passage>& row) {
                           std::string name;
                           for (const char* letter = row.param.name; *letter != 0; ++letter) {
                             name += std::isalnum(static_cast<unsigned char>(*letter)) != 0
                                         ? *letter
                                         : '_';
                           }
                           return name;
                         });

}  // namespace
