/*
 * Replaces the cross-highlight when the selection changes. OnSelectionChanged runs its tests
 * first, then has ClearHighlight take out the previous pass and HighlightSelection make the new
 * one, element by element. The passes are tied together by highlightedPaths: what one appends, the
 * next removes and releases, so clearing must come before highlighting or new entries would be
 * taken out with the old.
 */
#include "IID_QELIRUVAssociativeHighlight.h"
#include "QELCSOChangeNotification.h"
#include "QELCommandSelector.h"
#include "QELFrmEditor.h"
#include "QELIRUVAssociativeHighlight.h"
#include "QELInstantiateComponent.h"
#include "QELPrtTRCrossHighlightCmd.h"
#include "QELSO.h"
#include "QELSysDynamicCast.h"

namespace {
const char* const SelectCommandName = "Select";
const char* const AssociativeHighlightComponent = "QELTerRUVBiDiHighlight";
}  // namespace

// Any failed test leaves the earlier cross-highlight as it is.
void QELPrtTRCrossHighlightCmd::OnSelectionChanged(const char* /*eventName*/, void* /*publisher*/,
                                                   QELNotification* notification,
                                                   void* /*subscriberData*/, int /*flags*/) {
  QELFrmEditor* editor = QELFrmEditor::GetCurrentEditor();
  if (editor == nullptr) {
    return;
  }
  QELCommandSelector* selector = editor->GetSelector();
  if (selector == nullptr) {
    return;
  }
  QELCommand* activeCommand = selector->GetActivatedCommand();
  if (activeCommand == nullptr) {
    return;
  }
  if ((QELString(SelectCommandName) == activeCommand->GetName()) == 0) {
    return;
  }
  // An emptied selection also stops here, so it does not clear the highlight.
  if (selectionSet == nullptr || selectionSet->GetSize() == 0) {
    return;
  }
  if (notification == nullptr ||
      notification->IsAKindOf(QELCSOChangeNotification::ClassName()) == 0) {
    return;
  }
  if (QELSysDynamicCast(QELCSOChangeNotification::MetaObject(), notification) == nullptr) {
    return;
  }
  if (highlightedPaths.Size() > 0) {
    ClearHighlight();
  }
  HighlightSelection();
}

void QELPrtTRCrossHighlightCmd::HighlightSelection() {
  if (selectionSet == nullptr) {
    return;
  }
  // Last selected first.
  for (int position = selectionSet->GetSize(); position >= 1; --position) {
    // Positions in the selection set run from 1 to GetSize(), while those in `associated` below
    // start at 0.
    if (QELBaseUnknown* element = selectionSet->GetElement(position)) {
      // A failure for one element does not stop the others.
      (void)HighlightAssociatedElements(element);
    }
  }
}

// Called only with a non-null element: HighlightSelection passes nulls over.
HRESULT QELPrtTRCrossHighlightCmd::HighlightAssociatedElements(QELBaseUnknown* selectedElement) {
  QELIRUVAssociativeHighlight* service = nullptr;
  const HRESULT created =
      QELInstantiateComponent(AssociativeHighlightComponent, IID_QELIRUVAssociativeHighlight,
                              reinterpret_cast<void**>(&service));
  if (created < 0 || service == nullptr) {
    return E_FAIL;
  }
  QELSO* associated = nullptr;
  const HRESULT queried = service->GetAssociatedElements(selectedElement, &associated);
  if (queried < 0 || associated == nullptr) {
    service->Release();
    return E_FAIL;
  }
  const int count = associated->GetSize();
  // From here on both `associated` and `service` are held and must be released on each way out.
  // Having no associates counts as success.
  if (count < 1) {
    associated->Release();
    service->Release();
    return S_OK;
  }
  int inserted = 0;
  for (int position = 0; position < count; ++position) {
    QELBaseUnknown* element = (*associated)[position];
    if (highlightSet != nullptr && element != nullptr) {
      highlightSet->Insert(element);
      // Kept even when null, so that entries match insertions one to one.
      highlightedPaths.Append(element->GetPathElement());
      ++inserted;
    }
  }
  // Three associates of which one is null give 2 insertions and E_FAIL, yet the two stay
  // highlighted. A null highlightSet also ends in E_FAIL, with 0 inserted.
  const HRESULT result = (inserted == count) ? S_OK : E_FAIL;
  if (highlightSet != nullptr) {
    highlightSet->EndInsertions();
  }
  associated->Release();
  service->Release();
  return result;
}

// Takes out, first to last, what the previous pass inserted.
void QELPrtTRCrossHighlightCmd::ClearHighlight() {
  if (highlightSet == nullptr) {
    return;
  }
  const int count = highlightedPaths.Size();
  for (int position = 1; position <= count; ++position) {
    // A null entry has nothing to remove or release. For the others, Release comes last because
    // Remove still needs the path.
    if (QELPathElement* path = highlightedPaths[position]) {
      highlightSet->Remove(path);
      path->Release();
    }
  }
  // The references are already given up, so the entries must go too, or the next pass would
  // release them again.
  highlightedPaths.RemoveAll(QELCollec::KeepStorage);
}
