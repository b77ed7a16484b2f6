// What a selection change that passes every test does: takes out the previous
// cross-highlight, then highlights the associates of each selected element,
// last selected first, giving back every reference it is handed. Each row is
// a world, the selection changes made in it, and for each the exact journal
// of host calls and what is highlighted after it.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "harness/HostEvent.h"
#include "standin/ObjectRegistry.h"
#include "support/HostWorld.h"
#include "support/JournalMatch.h"
#include "support/RowName.h"

namespace {

using Lines = std::vector<std::string>;
using harness::FaultKind;
using testsupport::Join;
using testsupport::JournalOf;
using testsupport::ToTheSelection;

// Adds to the shared world the queries that show whether references balance. They are static and
// read the registry alone, so they count what is alive in the whole process, whichever object
// holds it. A leftover from any command would show up.
class CrossHighlight : public testsupport::HostWorld {
 public:
  // Objects alive now that exist only for the length of one query.
  static Lines Transients() {
    // Labels are matched by their beginning, since each ends in a running number: "associates("
    // finds associates(A)#1 as well as associates(B)#2. A label left in the result after a change
    // means a component, set or notification that was not given back.
    return LiveLabelsStartingWith({"QELTerRUVBiDiHighlight", "associates(", "notification"});
  }
  // Ignores the counts: a path shows here however many references it has. That suits the check
  // after the command has ended, when even one reference is too many; while the command lives,
  // PathsNotHeldOnce is the one to use.
  static Lines LivePaths() { return LiveLabelsStartingWith({"path("}); }
  // Every live path element with a count other than the one reference the command holds.
  static Lines PathsNotHeldOnce() {
    Lines found;
    for (const auto& [label, count] : standin::ObjectRegistry::CountsByLabel()) {
      // rfind with position 0 can match only at the start, so this is a prefix test. A count of 2
      // gives the entry "path(X): 2", which names the leak in the failure message. Where X is
      // inserted twice, its two paths have to come as two entries of 1 each, not as one of 2, for
      // the row to pass.
      if (label.rfind("path(", 0) == 0 && count != 1) {
        found.push_back(label + ": " + std::to_string(count));
      }
    }
    return found;
  }

 private:
  // The result keeps the registry's order. A label is added once for every stem it begins with, so
  // stems must not be prefixes of one another or a single object would be listed twice; those
  // passed here do not overlap.
  static Lines LiveLabelsStartingWith(const std::vector<std::string>& stems) {
    Lines found;
    for (const auto& [label, count] : standin::ObjectRegistry::CountsByLabel()) {
      for (const std::string& stem : stems) {
        if (label.rfind(stem, 0) == 0) {
          found.push_back(label);
        }
      }
    }
    return found;
  }
};

// One step of a row: the selection applied, then what must be seen after it. Steps of a row share
// one command, so the expected journal of a later step depends on what the earlier ones left in
// the command's list of paths.
struct Change {
  Lines selection;  // "null" for a null entry
  // Compared line by line and in full, so an extra call fails the row as much as a missing one. It
  // spans the whole Select, including both deliveries where the notification is delivered twice.
  Lines journal;
  // Entries read "X x2": the element, then how many insertions of it are in force. The order
  // counts too, and follows insertion: W, Y, Z, X when C, B and A are handled in that order.
  Lines highlighted;
};

// What every notification that passes the command's tests starts with: the
// checks of the active command's name, of the selection of `selected` and of
// the `notification`-th notification's class.
Lines PassingTests(int selected, int notification) {
  // The number goes up with each selection change of the row, not with each delivery: the second
  // change has notification#2, but a notification delivered twice is notification#1 both times.
  const std::string sent = "notification#" + std::to_string(notification);
  // The selection's size is read here as one of the tests. The rows list a second GetSize after
  // the old highlight is dealt with, so that later line is not a duplicate to be removed. The
  // class is asked for before the cast, and the cast gives back the same notification.
  return Join({
      ToTheSelection(),
      {
          "selection.GetSize() -> " + std::to_string(selected),
          "QELCSOChangeNotification::ClassName() -> \"QELCSOChangeNotification\"",
          sent + ".IsAKindOf(\"QELCSOChangeNotification\") -> 1",
          "QELCSOChangeNotification::MetaObject() -> meta(QELCSOChangeNotification)",
          "QELSysDynamicCast(meta(QELCSOChangeNotification), " + sent + ") -> " + sent,
      },
  });
}

// The calls for one selected element when nothing goes wrong: component
// #`component` answers set #`set` of `element`, whose associates all have a
// path and are appended at `firstPath`, `firstPath` + 1, ... A fixed template
// that never looks at the world: rows where anything differs spell their
// calls out.
Lines Highlights(int component, const std::string& element, int set, const Lines& associates,
                 int firstPath) {
  // The two numbers run differently. Components are counted over all elements and changes of a
  // row, while sets are counted for each element: the fourth component can answer associates(B)#2
  // because B was asked about once before. Both go on from one change to the next.
  const std::string service = "QELTerRUVBiDiHighlight#" + std::to_string(component);
  const std::string found = "associates(" + element + ")#" + std::to_string(set);
  Lines lines = {
      "QELInstantiateComponent(\"QELTerRUVBiDiHighlight\", IID_QELIRUVAssociativeHighlight, "
      "&component) -> S_OK, " +
          service,
      service + ".GetAssociatedElements(" + element + ", &set) -> S_OK, " + found,
      found + ".GetSize() -> " + std::to_string(associates.size()),
  };
  // An empty list of associates would still add EndInsertions after this loop, a call the command
  // does not make for an empty set. Use NoAssociates for that case.
  for (std::size_t at = 0; at < associates.size(); ++at) {
    const std::string& associate = associates[at];
    // The set is read from index 0, unlike the selection and the list of paths, which count from
    // 1. Append answers the new entry's position in the command's list, shared by all selected
    // elements: Highlights(2, "B", 1, {"Y", "Z"}, 2) expects 2 for Y and 3 for Z, after an earlier
    // element took position 1.
    lines.insert(lines.end(), {found + ".operator[](" + std::to_string(at) + ") -> " + associate,
                               "highlight.Insert(" + associate + ")",
                               associate + ".GetPathElement() -> path(" + associate + ")",
                               "paths#1.Append(path(" + associate + ")) -> " +
                                   std::to_string(firstPath + static_cast<int>(at))});
  }
  // Insertions are ended once per element, after its last associate, not once per associate or per
  // selection. The set is given back before the component that answered it, and both releases
  // reach 0, so the command held the last reference to each.
  lines.insert(lines.end(), {"highlight.EndInsertions()", found + ".Release() -> 0",
                             service + ".Release() -> 0"});
  return lines;
}

// The calls that take out the command's earlier highlight of at least one
// entry: each entry of its list of paths removed and released ("null" for an
// entry without a path, which is only read), then the list emptied. A fixed
// template, as Highlights is.
Lines Clears(const Lines& paths) {
  // A list with entries has its size read twice, but not again for each entry. An empty list is
  // read once and left alone, which the rows spell out as "paths#1.Size() -> 0"; calling Clears
  // with no paths would therefore expect the wrong calls.
  const std::string size = "paths#1.Size() -> " + std::to_string(paths.size());
  Lines lines = {size, size};
  for (std::size_t at = 0; at < paths.size(); ++at) {
    // The list counts from 1, hence the shift: the entry at index 0 of `paths` is read as
    // paths#1.operator[](1).
    const std::string entry = "paths#1.operator[](" + std::to_string(at + 1) + ") -> ";
    // With no path there is nothing to name in Remove and nothing to release, so the entry costs
    // one read. The element it stood for stays in the highlight set.
    if (paths[at] == "null") {
      lines.push_back(entry + "null");
      continue;
    }
    const std::string path = "path(" + paths[at] + ")";
    // Remove has to come before Release: the release gives up the last reference, and the path
    // must still be alive when the highlight set is told to drop it.
    lines.insert(lines.end(),
                 {entry + path, "highlight.Remove(" + path + ")", path + ".Release() -> 0"});
  }
  // Emptying comes last because the loop only reads the entries, and until then the list still
  // names paths already released. After it positions start over, so the next Append answers 1.
  lines.push_back("paths#1.RemoveAll(1)");
  return lines;
}

// The calls for one selected element whose set of associates is empty:
// nothing inserted, so no insertions ended.
Lines NoAssociates(int component, const std::string& element, int set) {
  // The numbers are used up even though nothing is found: an empty set is a real object, counted
  // for its element and released like any other, and so is the component.
  const std::string service = "QELTerRUVBiDiHighlight#" + std::to_string(component);
  const std::string found = "associates(" + element + ")#" + std::to_string(set);
  return {
      "QELInstantiateComponent(\"QELTerRUVBiDiHighlight\", IID_QELIRUVAssociativeHighlight, "
      "&component) -> S_OK, " +
          service,
      service + ".GetAssociatedElements(" + element + ", &set) -> S_OK, " + found,
      found + ".GetSize() -> 0",
      found + ".Release() -> 0",
      service + ".Release() -> 0",
  };
}

// A row of the table: a world, and the changes made in it one after another by a single command.
// Numbers of components, sets and notifications start at 1 in each row.
struct Passage {
  const char* name;
  // Runs once, before the command is created. It gets the fixture itself, so it can use Associate
  // and Inject; what it sets up stays for all the row's changes.
  std::function<void(CrossHighlight&)> arrange;
  // Must hold at least one change: the test reads the last one again after the command has ended.
  std::vector<Change> changes;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Passage.
// Without it a failing row would be shown as raw bytes instead of by its name.
void PrintTo(const Passage& passage, std::ostream* out) { *out << passage.name; }

// Rows use the templates where every call goes the plain way and spell the calls out where a fault
// or a null changes them, so that the deviation can be read in the row itself.
std::vector<Passage> Passages() {
  return {
      {"the first notification highlights without clearing",
       [](CrossHighlight& world) {
         // The list of paths is still empty, so its size is read once and neither Remove nor
         // RemoveAll follows. X then goes to position 1 and Y to position 2.
         world.Associate("A", {"X", "Y"});
       },
       {
           {{"A"},
            Join({
                PassingTests(1, 1),
                {
                    "paths#1.Size() -> 0",
                    "selection.GetSize() -> 1",
                    "selection.GetElement(1) -> A",
                },
                Highlights(1, "A", 1, {"X", "Y"}, 1),
            }),
            {"X x1", "Y x1"}},
       }},
      {"three selected are handled last first and cleared in insertion order",
       [](CrossHighlight& world) {
         // Positions 3, 2, 1 of the selection give C, B, A, so the list becomes W at 1, Y at 2, Z
         // at 3, X at 4. The second change clears in that order, not in reverse. B is then asked
         // again: component 4, because three were made before, but set 2, because only B's own
         // sets count, and Y starts at position 1 again.
         world.Associate("A", {"X"});
         world.Associate("B", {"Y", "Z"});
         world.Associate("C", {"W"});
       },
       {
           {{"A", "B", "C"},
            Join({
                PassingTests(3, 1),
                {
                    "paths#1.Size() -> 0",
                    "selection.GetSize() -> 3",
                    "selection.GetElement(3) -> C",
                },
                Highlights(1, "C", 1, {"W"}, 1),
                {"selection.GetElement(2) -> B"},
                Highlights(2, "B", 1, {"Y", "Z"}, 2),
                {"selection.GetElement(1) -> A"},
                Highlights(3, "A", 1, {"X"}, 4),
            }),
            {"W x1", "Y x1", "Z x1", "X x1"}},
           {{"B"},
            Join({
                PassingTests(1, 2),
                Clears({"W", "Y", "Z", "X"}),
                {
                    "selection.GetSize() -> 1",
                    "selection.GetElement(1) -> B",
                },
                Highlights(4, "B", 2, {"Y", "Z"}, 1),
            }),
            {"Y x1", "Z x1"}},
       }},
      {"an element without associates",
       [](CrossHighlight& world) { world.Associate("A", {}); },
       {
           {{"A"},
            Join({
                PassingTests(1, 1),
                {
                    "paths#1.Size() -> 0",
                    "selection.GetSize() -> 1",
                    "selection.GetElement(1) -> A",
                },
                NoAssociates(1, "A", 1),
            }),
            {}},
       }},
      {"a null entry between two associates",
       [](CrossHighlight& world) {
         // The set's size counts the null, so the loop reads all three indexes. The null is passed
         // over without an insertion or an entry in the list, which is why Z lands at position 2
         // and not 3.
         world.Associate("A", {"X", "null", "Z"});
       },
       {
           {{"A"},
            Join({
                PassingTests(1, 1),
                {
                    "paths#1.Size() -> 0",
                    "selection.GetSize() -> 1",
                    "selection.GetElement(1) -> A",
                    "QELInstantiateComponent(\"QELTerRUVBiDiHighlight\", "
                    "IID_QELIRUVAssociativeHighlight, &component) -> S_OK, "
                    "QELTerRUVBiDiHighlight#1",
                    "QELTerRUVBiDiHighlight#1.GetAssociatedElements(A, &set) -> S_OK, "
                    "associates(A)#1",
                    "associates(A)#1.GetSize() -> 3",
                    "associates(A)#1.operator[](0) -> X",
                    "highlight.Insert(X)",
                    "X.GetPathElement() -> path(X)",
                    "paths#1.Append(path(X)) -> 1",
                    "associates(A)#1.operator[](1) -> null",
                    "associates(A)#1.operator[](2) -> Z",
                    "highlight.Insert(Z)",
                    "Z.GetPathElement() -> path(Z)",
                    "paths#1.Append(path(Z)) -> 2",
                    "highlight.EndInsertions()",
                    "associates(A)#1.Release() -> 0",
                    "QELTerRUVBiDiHighlight#1.Release() -> 0",
                },
            }),
            {"X x1", "Z x1"}},
       }},
      {"associates that are all null",
       [](CrossHighlight& world) {
         // Ending the insertions depends on the set having entries, not on anything having been
         // inserted: two nulls still lead to EndInsertions, while an empty set does not.
         world.Associate("A", {"null", "null"});
       },
       {
           {{"A"},
            Join({
                PassingTests(1, 1),
                {
                    "paths#1.Size() -> 0",
                    "selection.GetSize() -> 1",
                    "selection.GetElement(1) -> A",
                    "QELInstantiateComponent(\"QELTerRUVBiDiHighlight\", "
                    "IID_QELIRUVAssociativeHighlight, &component) -> S_OK, "
                    "QELTerRUVBiDiHighlight#1",
                    "QELTerRUVBiDiHighlight#1.GetAssociatedElements(A, &set) -> S_OK, "
                    "associates(A)#1",
                    "associates(A)#1.GetSize() -> 2",
                    "associates(A)#1.operator[](0) -> null",
                    "associates(A)#1.operator[](1) -> null",
                    "highlight.EndInsertions()",
                    "associates(A)#1.Release() -> 0",
                    "QELTerRUVBiDiHighlight#1.Release() -> 0",
                },
            }),
            {}},
       }},
      {"each associate answered twice is inserted twice, and taken out twice",
       [](CrossHighlight& world) {
         // The set answers X, X, Y, Y, and the command does not look for duplicates: four
         // insertions, four paths, four list entries. Clearing walks all four, bringing each
         // element from 2 to 0. B has no associates, so the highlight set must be empty at the
         // end; a clearing that skipped repeats would leave X and Y at 1.
         world.Associate("A", {"X", "Y"});
         world.Associate("B", {});
         world.Inject(FaultKind::Doubled, "A");
       },
       {
           {{"A"},
            Join({
                PassingTests(1, 1),
                {
                    "paths#1.Size() -> 0",
                    "selection.GetSize() -> 1",
                    "selection.GetElement(1) -> A",
                },
                Highlights(1, "A", 1, {"X", "X", "Y", "Y"}, 1),
            }),
            {"X x2", "Y x2"}},
           {{"B"},
            Join({
                PassingTests(1, 2),
                Clears({"X", "X", "Y", "Y"}),
                {
                    "selection.GetSize() -> 1",
                    "selection.GetElement(1) -> B",
                },
                NoAssociates(2, "B", 1),
            }),
            {}},
       }},
      {"a notification delivered twice highlights, then clears and highlights again",
       [](CrossHighlight& world) {
         // One Select yields both rounds in a single journal. The second round clears before it
         // inserts, so X ends at 1 and not 2. It also asks for everything anew, with component 2
         // and set 2, rather than reusing what the first round found.
         world.Associate("A", {"X"});
         world.Inject(FaultKind::DeliveredTwice);
       },
       {
           {{"A"},
            Join({
                PassingTests(1, 1),
                {
                    "paths#1.Size() -> 0",
                    "selection.GetSize() -> 1",
                    "selection.GetElement(1) -> A",
                },
                Highlights(1, "A", 1, {"X"}, 1),
                PassingTests(1, 1),
                Clears({"X"}),
                {
                    "selection.GetSize() -> 1",
                    "selection.GetElement(1) -> A",
                },
                Highlights(2, "A", 2, {"X"}, 1),
            }),
            {"X x1"}},
       }},
      {"component creation fails for the middle element",
       [](CrossHighlight& world) {
         // The 2 picks the second creation, and since the last selected comes first that is B's: C
         // is handled, B fails, A follows. The failure does not stop the loop. With no component
         // there is nothing to release and no number is used up, so A gets component 2, and X
         // takes position 2 in the list.
         world.Associate("A", {"X"});
         world.Associate("B", {"Y"});
         world.Associate("C", {"Z"});
         world.Inject(FaultKind::Creation, "", 2);
       },
       {
           {{"A", "B", "C"},
            Join({
                PassingTests(3, 1),
                {
                    "paths#1.Size() -> 0",
                    "selection.GetSize() -> 3",
                    "selection.GetElement(3) -> C",
                },
                Highlights(1, "C", 1, {"Z"}, 1),
                {
                    "selection.GetElement(2) -> B",
                    "QELInstantiateComponent(\"QELTerRUVBiDiHighlight\", "
                    "IID_QELIRUVAssociativeHighlight, &component) -> E_FAIL, null",
                    "selection.GetElement(1) -> A",
                },
                Highlights(2, "A", 1, {"X"}, 2),
            }),
            {"Z x1", "X x1"}},
       }},
      {"the query fails, then gives no set",
       [](CrossHighlight& world) {
         // B comes first, being last in the selection. Its query succeeds but hands over null, so
         // the status alone is not enough and the set must be tested before its size is asked. A's
         // query fails outright. In both cases the component was obtained and still has to be
         // released.
         world.Associate("A", {"X"});
         world.Associate("B", {"Y"});
         world.Inject(FaultKind::Query, "A");
         world.Inject(FaultKind::NoSet, "B");
       },
       {
           {{"A", "B"},
            Join({
                PassingTests(2, 1),
                {
                    "paths#1.Size() -> 0",
                    "selection.GetSize() -> 2",
                    "selection.GetElement(2) -> B",
                    "QELInstantiateComponent(\"QELTerRUVBiDiHighlight\", "
                    "IID_QELIRUVAssociativeHighlight, &component) -> S_OK, "
                    "QELTerRUVBiDiHighlight#1",
                    "QELTerRUVBiDiHighlight#1.GetAssociatedElements(B, &set) -> S_OK, null",
                    "QELTerRUVBiDiHighlight#1.Release() -> 0",
                    "selection.GetElement(1) -> A",
                    "QELInstantiateComponent(\"QELTerRUVBiDiHighlight\", "
                    "IID_QELIRUVAssociativeHighlight, &component) -> S_OK, "
                    "QELTerRUVBiDiHighlight#2",
                    "QELTerRUVBiDiHighlight#2.GetAssociatedElements(A, &set) -> E_FAIL, null",
                    "QELTerRUVBiDiHighlight#2.Release() -> 0",
                },
            }),
            {}},
       }},
      {"a failed query's set is the host's: the command gives it back never",
       [](CrossHighlight& world) {
         // The status decides, not the pointer: after E_FAIL the set is neither read nor released
         // although it is there. The check for leftovers still expects no set alive, so a release
         // by the command would be one too many. The component is released as usual.
         world.Associate("A", {"X"});
         world.Inject(FaultKind::QueryWithSet, "A");
       },
       {
           {{"A"},
            Join({
                PassingTests(1, 1),
                {
                    "paths#1.Size() -> 0",
                    "selection.GetSize() -> 1",
                    "selection.GetElement(1) -> A",
                    "QELInstantiateComponent(\"QELTerRUVBiDiHighlight\", "
                    "IID_QELIRUVAssociativeHighlight, &component) -> S_OK, "
                    "QELTerRUVBiDiHighlight#1",
                    "QELTerRUVBiDiHighlight#1.GetAssociatedElements(A, &set) -> E_FAIL, "
                    "associates(A)#1",
                    "QELTerRUVBiDiHighlight#1.Release() -> 0",
                },
            }),
            {}},
       }},
      {"a positive status, S_FALSE, is a success like S_OK",
       [](CrossHighlight& world) {
         // COM success is any status that is not negative, and S_FALSE is 1. A comparison with
         // S_OK in place of that test would drop the component and the set unreleased and
         // highlight nothing.
         world.Associate("A", {"X"});
         world.Inject(FaultKind::PositiveQuery, "A");
         world.Inject(FaultKind::PositiveCreation);
       },
       {
           {{"A"},
            Join({
                PassingTests(1, 1),
                {
                    "paths#1.Size() -> 0",
                    "selection.GetSize() -> 1",
                    "selection.GetElement(1) -> A",
                    "QELInstantiateComponent(\"QELTerRUVBiDiHighlight\", "
                    "IID_QELIRUVAssociativeHighlight, &component) -> S_FALSE, "
                    "QELTerRUVBiDiHighlight#1",
                    "QELTerRUVBiDiHighlight#1.GetAssociatedElements(A, &set) -> S_FALSE, "
                    "associates(A)#1",
                    "associates(A)#1.GetSize() -> 1",
                    "associates(A)#1.operator[](0) -> X",
                    "highlight.Insert(X)",
                    "X.GetPathElement() -> path(X)",
                    "paths#1.Append(path(X)) -> 1",
                    "highlight.EndInsertions()",
                    "associates(A)#1.Release() -> 0",
                    "QELTerRUVBiDiHighlight#1.Release() -> 0",
                },
            }),
            {"X x1"}},
       }},
      {"no highlight set: nothing is inserted or kept",
       [](CrossHighlight& world) {
         // A is handled first and its set is read to the end, but without a highlight set there is
         // no Insert, no GetPathElement, no Append and no EndInsertions. Asking for a path would
         // create a reference with nowhere to go. The list therefore stays empty, and the second
         // change finds size 0 and clears nothing. Component and set are released all the same.
         world.Associate("A", {"X", "Y"});
         world.Associate("B", {});
         world.Inject(FaultKind::NoHighlightSet);
       },
       {
           {{"B", "A"},
            Join({
                PassingTests(2, 1),
                {
                    "paths#1.Size() -> 0",
                    "selection.GetSize() -> 2",
                    "selection.GetElement(2) -> A",
                    "QELInstantiateComponent(\"QELTerRUVBiDiHighlight\", "
                    "IID_QELIRUVAssociativeHighlight, &component) -> S_OK, "
                    "QELTerRUVBiDiHighlight#1",
                    "QELTerRUVBiDiHighlight#1.GetAssociatedElements(A, &set) -> S_OK, "
                    "associates(A)#1",
                    "associates(A)#1.GetSize() -> 2",
                    "associates(A)#1.operator[](0) -> X",
                    "associates(A)#1.operator[](1) -> Y",
                    "associates(A)#1.Release() -> 0",
                    "QELTerRUVBiDiHighlight#1.Release() -> 0",
                    "selection.GetElement(1) -> B",
                },
                NoAssociates(2, "B", 1),
            }),
            {}},
           {{"A"},
            Join({
                PassingTests(1, 2),
                {
                    "paths#1.Size() -> 0",
                    "selection.GetSize() -> 1",
                    "selection.GetElement(1) -> A",
                    "QELInstantiateComponent(\"QELTerRUVBiDiHighlight\", "
                    "IID_QELIRUVAssociativeHighlight, &component) -> S_OK, "
                    "QELTerRUVBiDiHighlight#3",
                    "QELTerRUVBiDiHighlight#3.GetAssociatedElements(A, &set) -> S_OK, "
                    "associates(A)#2",
                    "associates(A)#2.GetSize() -> 2",
                    "associates(A)#2.operator[](0) -> X",
                    "associates(A)#2.operator[](1) -> Y",
                    "associates(A)#2.Release() -> 0",
                    "QELTerRUVBiDiHighlight#3.Release() -> 0",
                },
            }),
            {}},
       }},
      {"a null element first in the selection",
       [](CrossHighlight& world) { world.Associate("A", {"X"}); },
       {
           {{"null", "A"},
            Join({
                PassingTests(2, 1),
                {
                    "paths#1.Size() -> 0",
                    "selection.GetSize() -> 2",
                    "selection.GetElement(2) -> A",
                },
                Highlights(1, "A", 1, {"X"}, 1),
                {"selection.GetElement(1) -> null"},
            }),
            {"X x1"}},
       }},
      {"a null element in the middle of the selection",
       [](CrossHighlight& world) {
         // The null is skipped before a component is asked for, so A gets component 2, not 3, and
         // the loop goes on to the elements before it.
         world.Associate("A", {"X"});
         world.Associate("B", {"Y"});
       },
       {
           {{"A", "null", "B"},
            Join({
                PassingTests(3, 1),
                {
                    "paths#1.Size() -> 0",
                    "selection.GetSize() -> 3",
                    "selection.GetElement(3) -> B",
                },
                Highlights(1, "B", 1, {"Y"}, 1),
                {
                    "selection.GetElement(2) -> null",
                    "selection.GetElement(1) -> A",
                },
                Highlights(2, "A", 1, {"X"}, 2),
            }),
            {"Y x1", "X x1"}},
       }},
      {"an associate without a path stays highlighted for good",
       [](CrossHighlight& world) {
         // Insert comes before the path is asked for, so X is highlighted by the time its path
         // turns out to be null. The null is appended all the same and takes position 1, with Y at
         // 2. The next change can take out Y by its path but has nothing to remove X with, so "X
         // x1" remains beside Z.
         world.Associate("A", {"X", "Y"});
         world.Associate("B", {"Z"});
         world.Inject(FaultKind::NoPath, "X");
       },
       {
           {{"A"},
            Join({
                PassingTests(1, 1),
                {
                    "paths#1.Size() -> 0",
                    "selection.GetSize() -> 1",
                    "selection.GetElement(1) -> A",
                    "QELInstantiateComponent(\"QELTerRUVBiDiHighlight\", "
                    "IID_QELIRUVAssociativeHighlight, &component) -> S_OK, "
                    "QELTerRUVBiDiHighlight#1",
                    "QELTerRUVBiDiHighlight#1.GetAssociatedElements(A, &set) -> S_OK, "
                    "associates(A)#1",
                    "associates(A)#1.GetSize() -> 2",
                    "associates(A)#1.operator[](0) -> X",
                    "highlight.Insert(X)",
                    "X.GetPathElement() -> null",
                    "paths#1.Append(null) -> 1",
                    "associates(A)#1.operator[](1) -> Y",
                    "highlight.Insert(Y)",
                    "Y.GetPathElement() -> path(Y)",
                    "paths#1.Append(path(Y)) -> 2",
                    "highlight.EndInsertions()",
                    "associates(A)#1.Release() -> 0",
                    "QELTerRUVBiDiHighlight#1.Release() -> 0",
                },
            }),
            {"X x1", "Y x1"}},
           {{"B"},
            Join({
                PassingTests(1, 2),
                Clears({"null", "Y"}),
                {
                    "selection.GetSize() -> 1",
                    "selection.GetElement(1) -> B",
                },
                Highlights(2, "B", 1, {"Z"}, 1),
            }),
            {"X x1", "Z x1"}},
       }},
      {"a list of only null entries is still emptied",
       [](CrossHighlight& world) {
         // Clearing is decided by the size of the list, here 2, and not by whether it holds a
         // usable path. Both entries are read and passed over, then RemoveAll runs. Without it the
         // nulls would stay and shift the positions of later entries. X and Y both remain
         // highlighted.
         world.Associate("A", {"X", "Y"});
         world.Associate("B", {});
         world.Inject(FaultKind::NoPath, "X");
         world.Inject(FaultKind::NoPath, "Y");
       },
       {
           {{"A"},
            Join({
                PassingTests(1, 1),
                {
                    "paths#1.Size() -> 0",
                    "selection.GetSize() -> 1",
                    "selection.GetElement(1) -> A",
                    "QELInstantiateComponent(\"QELTerRUVBiDiHighlight\", "
                    "IID_QELIRUVAssociativeHighlight, &component) -> S_OK, "
                    "QELTerRUVBiDiHighlight#1",
                    "QELTerRUVBiDiHighlight#1.GetAssociatedElements(A, &set) -> S_OK, "
                    "associates(A)#1",
                    "associates(A)#1.GetSize() -> 2",
                    "associates(A)#1.operator[](0) -> X",
                    "highlight.Insert(X)",
                    "X.GetPathElement() -> null",
                    "paths#1.Append(null) -> 1",
                    "associates(A)#1.operator[](1) -> Y",
                    "highlight.Insert(Y)",
                    "Y.GetPathElement() -> null",
                    "paths#1.Append(null) -> 2",
                    "highlight.EndInsertions()",
                    "associates(A)#1.Release() -> 0",
                    "QELTerRUVBiDiHighlight#1.Release() -> 0",
                },
            }),
            {"X x1", "Y x1"}},
           {{"B"},
            Join({
                PassingTests(1, 2),
                Clears({"null", "null"}),
                {
                    "selection.GetSize() -> 1",
                    "selection.GetElement(1) -> B",
                },
                NoAssociates(2, "B", 1),
            }),
            {"X x1", "Y x1"}},
       }},
      {"two elements share an associate",
       [](CrossHighlight& world) {
         // The command does not compare associates between elements: X is inserted once for B and
         // once for A, with a path and a list entry for each, at positions 1 and 2. Both entries
         // are removed on the next change, which takes X from 2 to 0; one removal would leave it
         // highlighted.
         world.Associate("A", {"X"});
         world.Associate("B", {"X"});
         world.Associate("C", {});
       },
       {
           {{"A", "B"},
            Join({
                PassingTests(2, 1),
                {
                    "paths#1.Size() -> 0",
                    "selection.GetSize() -> 2",
                    "selection.GetElement(2) -> B",
                },
                Highlights(1, "B", 1, {"X"}, 1),
                {"selection.GetElement(1) -> A"},
                Highlights(2, "A", 1, {"X"}, 2),
            }),
            {"X x2"}},
           {{"C"},
            Join({
                PassingTests(1, 2),
                Clears({"X", "X"}),
                {
                    "selection.GetSize() -> 1",
                    "selection.GetElement(1) -> C",
                },
                NoAssociates(3, "C", 1),
            }),
            {}},
       }},
  };
}

// Takes the world and its queries from the fixture and the row from WithParamInterface. GoogleTest
// makes a new fixture object for each row.
class CrossHighlightPassage : public CrossHighlight,
                              public ::testing::WithParamInterface<Passage> {};

// Plays a row from start to end with a single command, checking after every change and once more
// after the command has gone, since a reference can be lost in either phase.
TEST_P(CrossHighlightPassage, EachChangeMakesExactlyItsCallsAndBalancesItsReferences) {
  const Passage& passage = GetParam();
  // Associations and faults are set before the command exists and are not changed between the
  // steps, so a fault that counts calls or lasts goes on from one change to the next.
  passage.arrange(*this);
  standin::HostObject* command = CreateCommand();
  // The command is not recreated between changes. That is what lets a later change find the paths
  // of the one before it and expect them to be cleared.
  for (const Change& change : passage.changes) {
    // Only calls made inside the lambda belong to this journal. The checks below run outside it,
    // so they need no lines in the rows.
    EXPECT_JOURNAL(JournalOf([&] { Apply(harness::event::Select{change.selection}); }),
                   change.journal);
    EXPECT_EQ(Highlighted(), change.highlighted);
    // Every component and set given back; each path held once, by the command.
    EXPECT_EQ(Transients(), Lines{});
    // Looks at the paths still alive, so it catches a reference too many but not a path released
    // too early; that shows as a differing Release line in the journal.
    EXPECT_EQ(PathsNotHeldOnce(), Lines{});
  }
  // Ending the command is outside any journal, so its calls are not compared here; what matters is
  // the state it leaves. The highlight must be the one of the last change, even though the paths
  // that could take it out are now gone.
  EndCommand(command);
  // Teardown takes nothing out of the highlight set, and gives back every path.
  EXPECT_EQ(Highlighted(), passage.changes.back().highlighted);
  // Here a count of 1 would be a leak as well, which is why the check is for any live path and not
  // for PathsNotHeldOnce.
  EXPECT_EQ(LivePaths(), Lines{});
}

// GoogleTest requires the names that RowName gives to be distinct within the suite and made of
// letters, digits and underscores, so a new row needs a name that still differs from the others in
// that form.
INSTANTIATE_TEST_SUITE_P(Passages, CrossHighlightPassage, ::testing::ValuesIn(Passages()),
                         testsupport::RowName<Passage>);

}  // namespace
