// An editor world on the stand-in host for measurements: an editor whose
// "Select" command is active, and a selection of `selected` model elements
// with `associatesEach` associates of their own each. A second selection of
// the same elements, with a highlight set of its own, lets a baseline be
// measured in turns with the command without either seeing the other's work.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "QELBaseUnknown.h"
#include "QELCommand.h"
#include "loader/PluginLibrary.h"
#include "standin/AssociativeHighlight.h"
#include "standin/CommandSelector.h"
#include "standin/Editor.h"
#include "standin/HighlightSet.h"
#include "standin/ModelElement.h"
#include "standin/SelectionSet.h"

namespace bench {

// The built plug-in, next to the running program; null with the loader's
// words in `error` when it cannot be loaded or makes no factory entry.
std::unique_ptr<loader::PluginLibrary> LoadPlugin(std::string& error);

// One world at a time: it starts from a reset stand-in.
class EditorWorld {
 public:
  EditorWorld(int selected, int associatesEach);
  EditorWorld(const EditorWorld&) = delete;
  EditorWorld& operator=(const EditorWorld&) = delete;
  ~EditorWorld();

  int Selected() const { return selected_; }
  int AssociatesEach() const { return associatesEach_; }
  long long Entries() const { return static_cast<long long>(selected_) * associatesEach_; }

  // New, empty highlight sets, so that each run starts alike.
  void UseFreshHighlightSets();
  // The editor's.
  standin::SelectionSet* Selection() const { return selection_; }
  standin::HighlightSet* Highlight() const { return highlight_; }
  // The second pair, which no command sees.
  standin::SelectionSet* SecondSelection() const { return secondSelection_; }
  standin::HighlightSet* SecondHighlight() const { return secondHighlight_; }

  // Through the factory-dictionary entry, as the host does; null without one.
  static QELBaseUnknown* CreateCommand();
  // As the host ends a command: RequestDelayedDestruction, then deletion.
  static void EndCommand(QELBaseUnknown* command);

  // One change notification to the selection's subscribers, the selection unchanged.
  void Notify() const { selection_->Publish(); }
  void NotifySecond() const { secondSelection_->Publish(); }

 private:
  int selected_;
  int associatesEach_;
  standin::Editor* editor_;
  standin::SelectionSet* selection_;
  standin::HighlightSet* highlight_;
  standin::SelectionSet* secondSelection_;
  standin::HighlightSet* secondHighlight_;
  standin::CommandSelector* selector_;
  QELCommand* selectCommand_;
  std::vector<standin::ModelElement*> elements_;
};

}  // namespace bench
