// A selection change that fails any of the command's tests changes nothing:
// the earlier cross-highlight stays, and no host call follows the failed test.
#include <gtest/gtest.h>

#include <functional>

#include "QELCSOChangeNotification.h"
#include "standin/CurrentEditor.h"
#include "standin/ForgedNotification.h"
#include "standin/ObjectRegistry.h"
#include "standin/QELCallbackManager.h"
#include "support/HostWorld.h"

namespace {

using Lines = std::vector<std::string>;
using testsupport::JournalOf;

class SelectionGuard : public testsupport::HostWorld {
 public:
  void Deliver(QELBaseUnknown* publisher, QELNotification* notification) {
    QELCallbackManager::Instance().Publish(publisher, "QELCSOChangeNotification", notification);
  }
};

const Lines ToTheSelection = {
    "QELFrmEditor::GetCurrentEditor() -> editor",         "editor.GetSelector() -> selector",
    "selector.GetActivatedCommand() -> Select",           "Select.GetName() -> \"Select\"",
    "QELString::operator==(\"Select\", \"Select\") -> 1",
};

Lines Then(Lines lines, const Lines& more) {
  lines.insert(lines.end(), more.begin(), more.end());
  return lines;
}

struct Guard {
  const char* name;
  // Changes the world so that the test fails, then sends a notification.
  std::function<void(SelectionGuard&)> act;
  Lines journal;
  std::function<void(SelectionGuard&)> restore;
};

TEST_F(SelectionGuard, EachFailedTestEndsTheNotificationAndKeepsTheEarlierHighlight) {
  auto* forgedOther = new standin::ForgedNotification("forged", 0);
  auto* forgedSame = new standin::ForgedNotification("forged", 1);
  const Guard guards[] = {
      {"no current editor",
       [](SelectionGuard& world) {
         standin::SetCurrentEditor(nullptr);
         world.selection->Publish();
       },
       {"QELFrmEditor::GetCurrentEditor() -> null"},
       [](SelectionGuard& world) { standin::SetCurrentEditor(world.editor); }},
      {"no command selector",
       [](SelectionGuard& world) {
         world.editor->SetSelector(nullptr);
         world.selection->Publish();
       },
       {"QELFrmEditor::GetCurrentEditor() -> editor", "editor.GetSelector() -> null"},
       [](SelectionGuard& world) { world.editor->SetSelector(world.selector); }},
      {"no active command",
       [](SelectionGuard& world) {
         world.selector->SetActivatedCommand(nullptr);
         world.selection->Publish();
       },
       {"QELFrmEditor::GetCurrentEditor() -> editor", "editor.GetSelector() -> selector",
        "selector.GetActivatedCommand() -> null"},
       [](SelectionGuard& world) { world.selector->SetActivatedCommand(world.selectCommand); }},
      {"another command is active",
       [](SelectionGuard& world) {
         world.selector->SetActivatedCommand(world.otherCommand);
         world.selection->Publish();
       },
       {"QELFrmEditor::GetCurrentEditor() -> editor", "editor.GetSelector() -> selector",
        "selector.GetActivatedCommand() -> Measure", "Measure.GetName() -> \"Measure\"",
        "QELString::operator==(\"Select\", \"Measure\") -> 0"},
       [](SelectionGuard& world) { world.selector->SetActivatedCommand(world.selectCommand); }},
      {"an empty selection", [](SelectionGuard& world) { world.selection->Clear(); },
       Then(ToTheSelection, {"selection.GetSize() -> 0"}),
       [](SelectionGuard& world) { world.selection->Replace(world.Elements({"A"})); }},
      {"a null notification",
       [](SelectionGuard& world) { world.Deliver(world.selection, nullptr); },
       Then(ToTheSelection, {"selection.GetSize() -> 1"}), nullptr},
      {"IsAKindOf answers 0",
       [forgedOther](SelectionGuard& world) { world.Deliver(world.selection, forgedOther); },
       Then(ToTheSelection,
            {"selection.GetSize() -> 1",
             "QELCSOChangeNotification::ClassName() -> \"QELCSOChangeNotification\"",
             "forged.IsAKindOf(\"QELCSOChangeNotification\") -> 0"}),
       nullptr},
      {"the cast gives null",
       [forgedSame](SelectionGuard& world) { world.Deliver(world.selection, forgedSame); },
       Then(ToTheSelection,
            {"selection.GetSize() -> 1",
             "QELCSOChangeNotification::ClassName() -> \"QELCSOChangeNotification\"",
             "forged.IsAKindOf(\"QELCSOChangeNotification\") -> 1",
             "QELCSOChangeNotification::MetaObject() -> meta(QELCSOChangeNotification)",
             "QELSysDynamicCast(meta(QELCSOChangeNotification), forged) -> null"}),
       nullptr},
  };

  Associate("A", {"X", "Y"});
  QELBaseUnknown* command = CreateCommand();
  selection->Replace(Elements({"A"}));
  const Lines highlighted = {"X x1", "Y x1"};
  ASSERT_EQ(Highlighted(), highlighted);
  const auto counts = standin::ObjectRegistry::CountsByLabel();

  for (const Guard& guard : guards) {
    SCOPED_TRACE(guard.name);
    EXPECT_EQ(JournalOf([&] { guard.act(*this); }), guard.journal);
    EXPECT_EQ(Highlighted(), highlighted);
    if (guard.restore) {
      guard.restore(*this);
    }
    EXPECT_EQ(standin::ObjectRegistry::CountsByLabel(), counts);
  }
  EndCommand(command);
  forgedOther->Release();
  forgedSame->Release();
}

// Without a selection set the command stops after the name test.
TEST_F(SelectionGuard, ACommandMadeWithoutASelectionSetStopsAfterTheNameTest) {
  editor->SetSelectionSet(nullptr);
  QELBaseUnknown* command = CreateCommand();
  editor->SetSelectionSet(selection);
  auto* notification = new QELCSOChangeNotification();
  // Its subscription has no publisher; deliver to that.
  EXPECT_EQ(JournalOf([&] { Deliver(nullptr, notification); }), ToTheSelection);
  const auto selected = Elements({"A"});
  EXPECT_EQ(JournalOf([&] { selection->Replace(selected); }), Lines{});
  EXPECT_EQ(Highlighted(), Lines{});
  notification->Release();
  EndCommand(command);
}

// Case matters in the name test.
TEST_F(SelectionGuard, ACommandNamedLikeSelectButNotSelectDoesNotCount) {
  Associate("A", {"X"});
  QELBaseUnknown* command = CreateCommand();
  for (const char* name : {"select", "SELECT", "Select ", "Selection", ""}) {
    auto* lookalike = new QELCommand(name, QELCommandModeExclusive);
    selector->SetActivatedCommand(lookalike);
    selection->Replace(Elements({"A"}));
    EXPECT_EQ(Highlighted(), Lines{}) << '"' << name << '"';
    lookalike->Release();
  }
  selector->SetActivatedCommand(selectCommand);
  EndCommand(command);
}

}  // namespace
