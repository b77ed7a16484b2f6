// A selection change that fails any of the command's tests changes nothing:
// the earlier cross-highlight stays, and no host call follows the failed test.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "harness/HostEvent.h"
#include "standin/EventService.h"
#include "standin/ForgedNotification.h"
#include "standin/ObjectRegistry.h"
#include "standin/SelectionSet.h"
#include "support/HostWorld.h"
#include "support/JournalMatch.h"
#include "support/RowName.h"

namespace {

using Lines = std::vector<std::string>;
using harness::FaultKind;
using testsupport::Join;
using testsupport::JournalOf;
using testsupport::ToTheSelection;

// The members are public because the functions in the Guards table are not part of the class and
// reach them through a reference to the fixture.
class SelectionGuard : public testsupport::HostWorld {
 public:
  // Publishes straight through the event service, so a test can choose the publisher and the
  // notification itself, including null for either.
  static void Deliver(const standin::HostObject* publisher, standin::HostObject* notification) {
    standin::EventService::Publish(publisher, "QELCSOChangeNotification", notification);
  }
  static void Deliver(const standin::StandInObject* publisher,
                      const standin::StandInObject* notification) {
    Deliver(publisher->Object(), notification == nullptr ? nullptr : notification->Object());
  }
  // A notification that denies being a change of the selection, and one that claims it falsely.
  standin::ForgedNotification* forgedOther = nullptr;
  // Both stay null until the test body makes them. The table's functions read them through the
  // fixture only when they run, so building the table earlier does no harm.
  standin::ForgedNotification* forgedSame = nullptr;
};

// One way to make a single test of the command fail, with the host calls expected up to that
// point.
struct Guard {
  const char* name;
  // Changes the world so that the test fails, then sends a notification.
  std::function<void(SelectionGuard&)> act;
  // Must match exactly, so one call too many after the failed test is an error as well.
  Lines journal;
};

// Lets GoogleTest print the row's name; the std::function inside has no readable form.
void PrintTo(const Guard& guard, std::ostream* out) { *out << guard.name; }

// The rows follow the order in which the command makes its tests, so each journal passes the tests
// of the rows above and stops at its own. The null notification is the exception in form: its
// journal ends with a passed size test, "-> 1", because checking a pointer for null makes no host
// call. A change in the order of the command's tests shows up here as several failing rows.
std::vector<Guard> Guards() {
  return {
      {"no current editor",
       [](SelectionGuard& world) {
         // The fault comes after the command was made with an editor, so it affects only the
         // lookup done for this notification.
         world.Inject(FaultKind::NoEditor);
         world.selection->Publish();
       },
       {"QELFrmEditor::GetCurrentEditor() -> null"}},
      {"no command selector",
       [](SelectionGuard& world) {
         world.Inject(FaultKind::NoSelector);
         world.selection->Publish();
       },
       {"QELFrmEditor::GetCurrentEditor() -> editor", "editor.GetSelector() -> null"}},
      {"no active command",
       [](SelectionGuard& world) {
         world.selector->SetActivatedCommand(nullptr);
         world.selection->Publish();
       },
       {"QELFrmEditor::GetCurrentEditor() -> editor", "editor.GetSelector() -> selector",
        "selector.GetActivatedCommand() -> null"}},
      {"another command is active",
       [](SelectionGuard& world) {
         // This row goes one step further than a missing active command: the name is fetched and
         // compared, and the comparison gives 0.
         world.selector->SetActivatedCommand(world.otherCommand);
         world.selection->Publish();
       },
       {"QELFrmEditor::GetCurrentEditor() -> editor", "editor.GetSelector() -> selector",
        "selector.GetActivatedCommand() -> Measure", "Measure.GetName() -> \"Measure\"",
        "QELString::operator==(\"Select\", \"Measure\") -> 0"}},
      {"an empty selection", [](SelectionGuard& world) { world.selection->Clear(); },
       Join({ToTheSelection(), {"selection.GetSize() -> 0"}})},
      {"a null notification",
       [](SelectionGuard& world) { world.Deliver(world.selection->Object(), nullptr); },
       Join({ToTheSelection(), {"selection.GetSize() -> 1"}})},
      {"IsAKindOf answers 0",
       [](SelectionGuard& world) { world.Deliver(world.selection, world.forgedOther); },
       Join({ToTheSelection(),
             {"selection.GetSize() -> 1",
              "QELCSOChangeNotification::ClassName() -> \"QELCSOChangeNotification\"",
              "forged.IsAKindOf(\"QELCSOChangeNotification\") -> 0"}})},
      {"the cast gives null",
       [](SelectionGuard& world) { world.Deliver(world.selection, world.forgedSame); },
       Join({ToTheSelection(),
             {"selection.GetSize() -> 1",
              "QELCSOChangeNotification::ClassName() -> \"QELCSOChangeNotification\"",
              "forged.IsAKindOf(\"QELCSOChangeNotification\") -> 1",
              "QELCSOChangeNotification::MetaObject() -> meta(QELCSOChangeNotification)",
              "QELSysDynamicCast(meta(QELCSOChangeNotification), forged) -> null"}})},
  };
}

class SelectionGuardFailing : public SelectionGuard, public ::testing::WithParamInterface<Guard> {};

// Starts from a real highlight, since "nothing changed" would prove little on an empty one. The
// row for an empty selection shows the rule most plainly: clearing the selection leaves X and Y
// highlighted.
TEST_P(SelectionGuardFailing, EndsTheNotificationAndKeepsTheEarlierHighlight) {
  const Guard& guard = GetParam();
  // Both carry the same label, "forged", so the journals tell them apart only by the answer to
  // IsAKindOf, 0 here and 1 for the next.
  forgedOther = standin::ForgedNotification::Make("forged", 0);
  forgedSame = standin::ForgedNotification::Make("forged", 1);
  Associate("A", {"X", "Y"});
  standin::HostObject* command = CreateCommand();
  selection->Replace(Elements({"A"}));
  const Lines highlighted = {"X x1", "Y x1"};
  // Stops the test if the starting highlight is missing, as the later comparisons would then mean
  // nothing.
  ASSERT_EQ(Highlighted(), highlighted);
  // Taken after the forged notifications and the first highlight exist, so a difference later can
  // only come from the guard's action.
  const auto counts = standin::ObjectRegistry::CountsByLabel();

  EXPECT_JOURNAL(JournalOf([&] { guard.act(*this); }), guard.journal);
  EXPECT_EQ(Highlighted(), highlighted);
  EXPECT_EQ(standin::ObjectRegistry::CountsByLabel(), counts);
  EndCommand(command);
  // Make leaves the test with a reference to each forged notification, given back here once the
  // command has ended.
  standin::ObjectRegistry::ReleaseHostReference(forgedOther->Object());
  standin::ObjectRegistry::ReleaseHostReference(forgedSame->Object());
}

INSTANTIATE_TEST_SUITE_P(Guards, SelectionGuardFailing, ::testing::ValuesIn(Guards()),
                         testsupport::RowName<Guard>);

// Without a selection set the command stops after the name test.
TEST_F(SelectionGuard, ACommandMadeWithoutASelectionSetStopsAfterTheNameTest) {
  // The fault is needed only during construction. It is healed right after, which shows that the
  // command goes by what it obtained when made and does not ask for the selection set again.
  Inject(FaultKind::NoSelectionSet);
  standin::HostObject* command = CreateCommand();
  Heal(FaultKind::NoSelectionSet);
  standin::HostObject* notification = standin::MakeChangeNotification("loose");
  // Its subscription has no publisher; deliver to that.
  EXPECT_JOURNAL(JournalOf([&] { Deliver(nullptr, notification); }), ToTheSelection());
  // Made outside the journal, so that only the effect of Replace is recorded.
  const auto selected = Elements({"A"});
  // The command is subscribed to a null publisher, so a change published by the real selection
  // never reaches it and the journal stays empty.
  EXPECT_JOURNAL(JournalOf([&] { selection->Replace(selected); }), Lines{});
  EXPECT_EQ(Highlighted(), Lines{});
  standin::ObjectRegistry::ReleaseHostReference(notification);
  EndCommand(command);
}

// Only the name "Select" counts, exactly: case, blanks and length matter.
struct Lookalike {
  const char* name;
  const char* commandName;
};

void PrintTo(const Lookalike& lookalike, std::ostream* out) { *out << lookalike.name; }

class SelectionGuardLookalike : public SelectionGuard,
                                public ::testing::WithParamInterface<Lookalike> {};

// Apart from the active command's name, everything is set up for a highlight: A leads to X and A
// gets selected. An empty highlight therefore comes down to the name.
TEST_P(SelectionGuardLookalike, ACommandNamedSoIsNotSelect) {
  Associate("A", {"X"});
  standin::HostObject* command = CreateCommand();
  standin::HostObject* lookalike = standin::MakeHostCommand(GetParam().commandName, "lookalike");
  selector->SetActivatedCommand(lookalike);
  selection->Replace(Elements({"A"}));
  EXPECT_EQ(Highlighted(), Lines{});
  // The usual command is put back before the lookalike is released, so the selector does not go on
  // naming an object the test has given up.
  selector->SetActivatedCommand(selectCommand);
  standin::ObjectRegistry::ReleaseHostReference(lookalike);
  EndCommand(command);
}

// "Selection" would pass a comparison of the first six characters only, "Select " one that trims
// blanks, and "select" or "SELECT" one that ignores case.
INSTANTIATE_TEST_SUITE_P(Names, SelectionGuardLookalike,
                         ::testing::Values(Lookalike{"lower case", "select"},
                                           Lookalike{"upper case", "SELECT"},
                                           Lookalike{"a trailing blank", "Select "},
                                           Lookalike{"a longer name", "Selection"},
                                           Lookalike{"the empty name", ""}),
                         testsupport::RowName<Lookalike>);

}  // namespace
