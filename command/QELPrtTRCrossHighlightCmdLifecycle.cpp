#include "QELCSOChangeNotification.h"
#include "QELFrmEditor.h"
#include "QELPrtTRCrossHighlightCmd.h"

QELPrtTRCrossHighlightCmd::QELPrtTRCrossHighlightCmd()
    : QELCommand(QELString(CrossHighlightClassName), QELCommandModeBackground),
      callbackId(0),
      selectionSet(nullptr),
      highlightSet(nullptr),
      highlightedPaths(0) {
  if (QELFrmEditor* editor = QELFrmEditor::GetCurrentEditor()) {
    selectionSet = editor->GetSelectionSet();
    if (selectionSet != nullptr) {
      selectionSet->AddRef();
    }
    highlightSet = editor->GetHighlightSet();
    if (highlightSet != nullptr) {
      highlightSet->AddRef();
    }
  }
  // Subscribed even without a selection set, so that teardown is the same on every path.
  callbackId = AddCallback(
      selectionSet, QELCSOChangeNotification::ClassName(),
      static_cast<QELSubscriberMethod>(&QELPrtTRCrossHighlightCmd::OnSelectionChanged), nullptr);
}

QELPrtTRCrossHighlightCmd::~QELPrtTRCrossHighlightCmd() { ReleaseAll(); }

void QELPrtTRCrossHighlightCmd::RequestDelayedDestruction() {
  ReleaseAll();
  QELCommand::RequestDelayedDestruction();
}

// Safe to run twice: each member is tested before use and reset after.
// The highlight is deliberately left in place: it outlives the command.
void QELPrtTRCrossHighlightCmd::ReleaseAll() {
  if (callbackId != 0) {
    // While the publisher is still held.
    RemoveCallback(selectionSet, callbackId);
    callbackId = 0;
  }
  if (selectionSet != nullptr) {
    selectionSet->Release();
    selectionSet = nullptr;
  }
  if (highlightSet != nullptr) {
    highlightSet->Release();
    highlightSet = nullptr;
  }
  const int count = highlightedPaths.Size();
  for (int position = 1; position <= count; ++position) {
    if (QELPathElement* path = highlightedPaths[position]) {
      path->Release();
    }
  }
  highlightedPaths.RemoveAll(QELCollec::KeepStorage);
}
