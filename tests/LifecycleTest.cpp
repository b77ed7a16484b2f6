// What the command takes from the editor when it is made, and how it gives
// it all back when the host ends it, as exact sequences of host calls.
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "harness/HostEvent.h"
#include "standin/EventService.h"
#include "standin/ObjectRegistry.h"
#include "support/HostWorld.h"
#include "support/JournalMatch.h"
#include "support/RowName.h"

namespace {

using testsupport::Join;
using testsupport::JournalOf;

using harness::FaultKind;
using standin::ObjectRegistry;
using Lines = std::vector<std::string>;

// Expected lines for calls on the command start with this label, so the tables below follow
// whatever name the harness gives it.
const std::string Cmd = testsupport::CommandLabel();

// After the allocation, which the test knows the size of.
Lines Construction(const Lines& fromEditor, const std::string& publisher, int handle) {
  // The base constructor and the empty path list come before anything is asked of the editor, and
  // the subscription comes last. fromEditor is spliced in between, as it is the part that varies
  // with the sets the editor can give.
  Lines lines = {
      Cmd + ".QELCommand(\"QELPrtTRCrossHighlightCmd\", 3)",
      "paths#1.QELListPtrQELPathElement(0)",
  };
  lines.insert(lines.end(), fromEditor.begin(), fromEditor.end());
  lines.push_back("QELCSOChangeNotification::ClassName() -> \"QELCSOChangeNotification\"");
  // The callback is requested even when publisher is "null". A handle of 0 stands for a refused
  // subscription, and the matching release steps then hold no RemoveCallback line.
  lines.push_back(Cmd + ".AddCallback(" + publisher +
                  ", \"QELCSOChangeNotification\", method, null) -> " + std::to_string(handle));
  return lines;
}

// One state of the host, with the calls it must produce when the command is made and when it lets
// go. The first three flags are true when the thing is present, while refuseSubscription is true
// when a call fails, so Arrange negates only the first three.
struct Arrangement {
  const char* name;
  bool editor;
  bool selectionSet;
  bool highlightSet;
  bool refuseSubscription;
  // Starts at the base constructor; Allocated puts the allocation line in front.
  Lines construction;
  Lines release;  // the release steps
};

std::vector<Arrangement> Arrangements() {
  // RemoveAll is expected even when Size gives 0, so these two lines close the release steps of
  // every row.
  const Lines emptyList = {"paths#1.Size() -> 0", "paths#1.RemoveAll(1)"};
  auto with = [](Lines lines, const Lines& tail) {
    lines.insert(lines.end(), tail.begin(), tail.end());
    return lines;
  };
  // Release mirrors construction: the callback goes first, then the selection, then the highlight,
  // each only if it was obtained. Without an editor both set flags stay true, yet no set is
  // reached: the command subscribes with a null publisher, gets handle 1 and must still remove
  // that handle. With handle 0 both sets are released but no callback is removed.
  return {
      {"both sets", true, true, true, false,
       Construction({"QELFrmEditor::GetCurrentEditor() -> editor",
                     "editor.GetSelectionSet() -> selection", "selection.AddRef() -> 2",
                     "editor.GetHighlightSet() -> highlight", "highlight.AddRef() -> 2"},
                    "selection", 1),
       with({Cmd + ".RemoveCallback(selection, 1) -> S_OK", "selection.Release() -> 1",
             "highlight.Release() -> 1"},
            emptyList)},
      {"no current editor", false, true, true, false,
       Construction({"QELFrmEditor::GetCurrentEditor() -> null"}, "null", 1),
       with({Cmd + ".RemoveCallback(null, 1) -> S_OK"}, emptyList)},
      {"no selection set", true, false, true, false,
       Construction(
           {"QELFrmEditor::GetCurrentEditor() -> editor", "editor.GetSelectionSet() -> null",
            "editor.GetHighlightSet() -> highlight", "highlight.AddRef() -> 2"},
           "null", 1),
       with({Cmd + ".RemoveCallback(null, 1) -> S_OK", "highlight.Release() -> 1"}, emptyList)},
      {"no highlight set", true, true, false, false,
       Construction(
           {"QELFrmEditor::GetCurrentEditor() -> editor", "editor.GetSelectionSet() -> selection",
            "selection.AddRef() -> 2", "editor.GetHighlightSet() -> null"},
           "selection", 1),
       with({Cmd + ".RemoveCallback(selection, 1) -> S_OK", "selection.Release() -> 1"},
            emptyList)},
      {"AddCallback gives 0", true, true, true, true,
       Construction({"QELFrmEditor::GetCurrentEditor() -> editor",
                     "editor.GetSelectionSet() -> selection", "selection.AddRef() -> 2",
                     "editor.GetHighlightSet() -> highlight", "highlight.AddRef() -> 2"},
                    "selection", 0),
       with({"selection.Release() -> 1", "highlight.Release() -> 1"}, emptyList)},
  };
}

// GoogleTest finds this overload by argument type and shows the row's name in failures instead of
// the raw bytes of the struct.
void PrintTo(const Arrangement& setup, std::ostream* out) { *out << setup.name; }

class Lifecycle : public testsupport::HostWorld {
 protected:
  // Must run before CreateCommand, because the command asks for the sets and subscribes while it
  // is being constructed.
  void Arrange(const Arrangement& setup) {
    // Each pair couples "this is to fail" with the fault that makes it fail. For "no selection
    // set" only the first pair is true, so only NoSelectionSet is injected.
    for (const auto& [absent, fault] :
         {std::make_pair(!setup.selectionSet, FaultKind::NoSelectionSet),
          std::make_pair(!setup.highlightSet, FaultKind::NoHighlightSet),
          std::make_pair(!setup.editor, FaultKind::NoEditor),
          std::make_pair(setup.refuseSubscription, FaultKind::Subscription)}) {
      if (absent) {
        Inject(fault);
      }
    }
  }
  // The size comes from the fixture, so this line cannot be written into the table, which is built
  // without one.
  Lines Allocated(const Lines& construction) const {
    Lines lines = {"QELBaseUnknown::operator new(" + std::to_string(InstanceSize()) + ") -> block"};
    lines.insert(lines.end(), construction.begin(), construction.end());
    return lines;
  }
};

class LifecycleUnder : public Lifecycle, public ::testing::WithParamInterface<Arrangement> {};

// The counts are read from the fixture's own set objects, which exist even when the editor is made
// to hide them. Each starts with one reference, so 2 means that the command holds one and 1 that
// it holds none.
TEST_P(LifecycleUnder, EachHeldSetHasOneReferenceMoreWhileTheCommandLives) {
  const Arrangement& setup = GetParam();
  Arrange(setup);
  standin::HostObject* command = CreateCommand();
  // Without an editor neither set can be held, whatever the two set flags say.
  const bool holds = setup.editor;
  EXPECT_EQ(ObjectRegistry::ReferenceCount(selection->Object()),
            holds && setup.selectionSet ? 2 : 1);
  EXPECT_EQ(ObjectRegistry::ReferenceCount(highlight->Object()),
            holds && setup.highlightSet ? 2 : 1);
  // A missing editor or selection set still leaves one subscription, with a null publisher; only a
  // refused one gives 0.
  EXPECT_EQ(standin::EventService::SubscriptionCount(), setup.refuseSubscription ? 0U : 1U);
  EndCommand(command);
  EXPECT_EQ(ObjectRegistry::ReferenceCount(selection->Object()), 1);
  EXPECT_EQ(ObjectRegistry::ReferenceCount(highlight->Object()), 1);
  EXPECT_EQ(standin::EventService::SubscriptionCount(), 0U);
}

INSTANTIATE_TEST_SUITE_P(Arrangements, LifecycleUnder, ::testing::ValuesIn(Arrangements()),
                         testsupport::RowName<Arrangement>);

// The three ways the host may end a command.
enum class Ending { DelayedThenDeleted, DeletedAlone, DelayedTwice };

// The wording also ends up in the test names, through the name function of the teardown suite.
void PrintTo(Ending ending, std::ostream* out) {
  switch (ending) {
    case Ending::DelayedThenDeleted:
      *out << "delayed then deleted";
      break;
    case Ending::DeletedAlone:
      *out << "deleted alone";
      break;
    case Ending::DelayedTwice:
      *out << "delayed twice";
      break;
  }
}

using Teardown = std::tuple<Arrangement, Ending>;

class TeardownUnder : public Lifecycle, public ::testing::WithParamInterface<Teardown> {};

// Runs each arrangement against each ending. The release steps must appear once, at whichever call
// comes first, and a later call may only go through the emptied path list again.
TEST_P(TeardownUnder, GivesBackExactlyWhatConstructionTook) {
  const auto& [setup, ending] = GetParam();
  Arrange(setup);
  standin::HostObject* command = nullptr;
  EXPECT_JOURNAL(JournalOf([&] { command = CreateCommand(); }), Allocated(setup.construction));
  const Lines base = {Cmd + ".QELCommand::RequestDelayedDestruction()"};
  // What a second pass over a command that has let go looks like: no RemoveCallback and no
  // Release, since repeating either would give back something no longer held.
  const Lines emptyAgain = {"paths#1.Size() -> 0", "paths#1.RemoveAll(1)"};
  const Lines freed = {"QELBaseUnknown::operator delete(" + Cmd + ")"};
  switch (ending) {
    case Ending::DelayedThenDeleted:
      // The release steps come before the base operation, so the command has let go of everything
      // by the time its base class is asked for the delayed destruction.
      EXPECT_JOURNAL(JournalOf([&] { RequestDelayedDestruction(command); }),
                     Join({setup.release, base}));
      EXPECT_JOURNAL(JournalOf([&] { DeleteCommand(command); }), Join({emptyAgain, freed}));
      break;
    case Ending::DeletedAlone:
      // With no request beforehand, deletion does the release itself, and the base's
      // RequestDelayedDestruction must not show up.
      EXPECT_JOURNAL(JournalOf([&] { DeleteCommand(command); }), Join({setup.release, freed}));
      break;
    case Ending::DelayedTwice:
      EXPECT_JOURNAL(JournalOf([&] { RequestDelayedDestruction(command); }),
                     Join({setup.release, base}));
      // The second request still reaches the base operation, but finds nothing left to release.
      EXPECT_JOURNAL(JournalOf([&] { RequestDelayedDestruction(command); }),
                     Join({emptyAgain, base}));
      // Not compared with a journal here; it ends the command so that the counts below are taken
      // after its deletion.
      DeleteCommand(command);
      break;
  }
  EXPECT_EQ(ObjectRegistry::ReferenceCount(selection->Object()), 1);
  EXPECT_EQ(ObjectRegistry::ReferenceCount(highlight->Object()), 1);
}

// Five arrangements times three endings give 15 tests.
INSTANTIATE_TEST_SUITE_P(
    ArrangementsAndEndings, TeardownUnder,
    ::testing::Combine(::testing::ValuesIn(Arrangements()),
                       ::testing::Values(Ending::DelayedThenDeleted, Ending::DeletedAlone,
                                         Ending::DelayedTwice)),
    [](const ::testing::TestParamInfo<Teardown>& row) {
      std::ostringstream ending;
      PrintTo(std::get<1>(row.param), &ending);
      // The first row becomes "both sets, delayed then deleted" before RowNameOf turns it into a
      // test name. The temporary string lives until the call returns, so passing its c_str() is
      // sound.
      return testsupport::RowNameOf(
          (std::string(std::get<0>(row.param).name) + ", " + ending.str()).c_str());
    });

// Held path elements are given back one by one, nulls passed over, after the
// sets and before the base operation; nothing is taken out of the highlight.
TEST_F(Lifecycle, TeardownReleasesEachHeldPathAndLeavesTheHighlight) {
  Associate("A", {"X", "Y", "Z"});
  // Y gets no path but is still highlighted, so the command's list holds a null between two real
  // entries.
  Inject(FaultKind::NoPath, "Y");
  standin::HostObject* command = CreateCommand();
  // Changing the selection is what makes the command highlight X, Y and Z and fill its path list.
  selection->Replace(Elements({"A"}));
  EXPECT_EQ(ObjectRegistry::ReferenceCount(Element("X")), 2) << "held through its path";
  // The list is indexed from 1 and its size of 3 counts the null. Entry 2 is read but gets no
  // Release, while the paths of X and Z drop to 0.
  const Lines expected = {Cmd + ".RemoveCallback(selection, 1) -> S_OK",
                          "selection.Release() -> 1",
                          "highlight.Release() -> 1",
                          "paths#1.Size() -> 3",
                          "paths#1.operator[](1) -> path(X)",
                          "path(X).Release() -> 0",
                          "paths#1.operator[](2) -> null",
                          "paths#1.operator[](3) -> path(Z)",
                          "path(Z).Release() -> 0",
                          "paths#1.RemoveAll(1)",
                          Cmd + ".QELCommand::RequestDelayedDestruction()"};
  EXPECT_JOURNAL(JournalOf([&] { RequestDelayedDestruction(command); }), expected);
  // Back to 1 because the path that held X went away with its last reference.
  EXPECT_EQ(ObjectRegistry::ReferenceCount(Element("X")), 1);
  // Each element is still highlighted once, so teardown dropped the command's references without
  // undoing its highlight.
  EXPECT_EQ(Highlighted(), (Lines{"X x1", "Y x1", "Z x1"}));
  DeleteCommand(command);
}

}  // namespace
