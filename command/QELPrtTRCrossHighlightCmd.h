// The cross-highlight command: while it lives, each selection change made
// under the "Select" command highlights what belongs with the selected objects.
#pragma once

#include "QELCSO.h"
#include "QELCommand.h"
#include "QELHighlightSet.h"
#include "QELHresult.h"
#include "QELListPtrQELPathElement.h"
#include "QELNotification.h"

// The one name of the class: its factory-dictionary key, its meta-class's
// class name and the command's name.
inline constexpr const char* CrossHighlightClassName = "QELPrtTRCrossHighlightCmd";

class QELPrtTRCrossHighlightCmd : public QELCommand {
 public:
  QELPrtTRCrossHighlightCmd();
  QELPrtTRCrossHighlightCmd(const QELPrtTRCrossHighlightCmd&) = delete;
  QELPrtTRCrossHighlightCmd& operator=(const QELPrtTRCrossHighlightCmd&) = delete;
  QELPrtTRCrossHighlightCmd(QELPrtTRCrossHighlightCmd&&) = delete;
  QELPrtTRCrossHighlightCmd& operator=(QELPrtTRCrossHighlightCmd&&) = delete;
  ~QELPrtTRCrossHighlightCmd() override;

  // Class identity: the same for every instance.
  QELMetaClass* GetMetaObject() const override;
  const char* GetMetaName() const override;
  int IsAKindOf(const char* className) const override;

  void RequestDelayedDestruction() override;

  // Subscribed to QELCSOChangeNotification of the selection set.
  void OnSelectionChanged(const char* eventName, void* publisher, QELNotification* notification,
                          void* subscriberData, int flags);

 private:
  void ReleaseAll();
  void ClearHighlight();
  void HighlightSelection();
  HRESULT HighlightAssociatedElements(QELBaseUnknown* selectedElement);

  int callbackId;
  QELCSO* selectionSet;
  QELHighlightSet* highlightSet;
  // Path of each object this command inserted, in insertion order; each
  // non-null entry is one reference the command owns.
  QELListPtrQELPathElement highlightedPaths;
};
