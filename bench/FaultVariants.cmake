# Faults that each cost too little to show in a time: every one must be missed
# by at least one instruction target, or those targets prove nothing. Each is
# a few lines changed in the real command (qel_add_command_variant).

# Three instructions more per inserted element (a load, an add and a store):
# 7% on the plug-in's own cost per entry.
qel_add_command_variant(extra_3_per_entry "+3 instructions per inserted element"
  QELPrtTRCrossHighlightCmdHighlighting.cpp
  [[      ++inserted;]]
  [[      ++inserted;
      static volatile int touched = 0;
      touched = touched + 1;]])

# 65 instructions more once per notification (a 10-step spin): about what one
# more host call adds to the plug-in's own code, without the call itself,
# which the journal check would refuse before anything is timed.
qel_add_command_variant(extra_65_per_notification "+65 instructions per notification"
  QELPrtTRCrossHighlightCmdHighlighting.cpp
  [[  HighlightSelection();
}]]
  [[  for (volatile int spin = 0; spin < 10; spin = spin + 1) {
  }
  HighlightSelection();
}]])

# n log n in the selection: a copy of it sorted on every change, in storage
# the command keeps from one change to the next.
qel_add_command_variant(sorts_the_selection "a copy of the selection sorted on every change"
  QELPrtTRCrossHighlightCmd.h
  [[#pragma once
]]
  [[#pragma once

#include <vector>
]]
  QELPrtTRCrossHighlightCmd.h
  [[  QELListPtrQELPathElement highlightedPaths;]]
  [[  QELListPtrQELPathElement highlightedPaths;
  std::vector<QELBaseUnknown*> sortedSelection;]]
  QELPrtTRCrossHighlightCmdHighlighting.cpp
  [[#include "IID_QELIRUVAssociativeHighlight.h"]]
  [[#include <algorithm>

#include "IID_QELIRUVAssociativeHighlight.h"]]
  QELPrtTRCrossHighlightCmdHighlighting.cpp
  [[  // Last selected first.]]
  [[  sortedSelection.clear();
  for (int position = 1; position <= selectionSet->GetSize(); ++position) {
    sortedSelection.push_back(selectionSet->GetElement(position));
  }
  std::sort(sortedSelection.begin(), sortedSelection.end());
  // Last selected first.]])

# Quadratic in the selection: each selected element looked for among those
# already handled in this pass, as a guard against duplicates would.
qel_add_command_variant(searches_the_handled "a search over the selected elements already handled, per selected element"
  QELPrtTRCrossHighlightCmdHighlighting.cpp
  [[#include "IID_QELIRUVAssociativeHighlight.h"]]
  [[#include <algorithm>
#include <vector>

#include "IID_QELIRUVAssociativeHighlight.h"]]
  QELPrtTRCrossHighlightCmdHighlighting.cpp
  [[  // Last selected first.
  for (int position = selectionSet->GetSize(); position >= 1; --position) {
    if (QELBaseUnknown* element = selectionSet->GetElement(position)) {]]
  [[  std::vector<QELBaseUnknown*> handled;
  // Last selected first.
  for (int position = selectionSet->GetSize(); position >= 1; --position) {
    QELBaseUnknown* element = selectionSet->GetElement(position);
    if (element != nullptr &&
        std::find(handled.begin(), handled.end(), element) == handled.end()) {
      handled.push_back(element);]])

# Quadratic in the entries: each inserted element looked for in a vector of
# the command's own that holds those inserted before, as a set kept in a
# vector would; emptied with the highlight.
qel_add_command_variant(searches_the_inserted "a search over the command's own vector of inserted elements, per insertion"
  QELPrtTRCrossHighlightCmd.h
  [[#pragma once
]]
  [[#pragma once

#include <vector>
]]
  QELPrtTRCrossHighlightCmd.h
  [[  QELListPtrQELPathElement highlightedPaths;]]
  [[  QELListPtrQELPathElement highlightedPaths;
  std::vector<QELBaseUnknown*> insertedElements;]]
  QELPrtTRCrossHighlightCmdHighlighting.cpp
  [[#include "IID_QELIRUVAssociativeHighlight.h"]]
  [[#include <algorithm>

#include "IID_QELIRUVAssociativeHighlight.h"]]
  QELPrtTRCrossHighlightCmdHighlighting.cpp
  [[      highlightSet->Insert(element);]]
  [[      if (std::find(insertedElements.begin(), insertedElements.end(), element) ==
          insertedElements.end()) {
        insertedElements.push_back(element);
      }
      highlightSet->Insert(element);]]
  QELPrtTRCrossHighlightCmdHighlighting.cpp
  [[  highlightedPaths.RemoveAll(QELCollec::KeepStorage);
}]]
  [[  highlightedPaths.RemoveAll(QELCollec::KeepStorage);
  insertedElements.clear();
}]])
