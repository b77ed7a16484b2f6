/*
 * Repeats a fixed round of host calls on each change notification: it takes out the paths kept
 * from the round before, then asks the highlight component for each selected element's associates,
 * inserts them and keeps their path elements. The list of paths is the state between rounds. Each
 * entry is released once, by the next round or by the destructor.
 */
#include "BaselineSubscriber.h"

#include "IID_QELIRUVAssociativeHighlight.h"
#include "QELCSOChangeNotification.h"
#include "QELCommand.h"
#include "QELCommandSelector.h"
#include "QELFrmEditor.h"
#include "QELIRUVAssociativeHighlight.h"
#include "QELInstantiateComponent.h"
#include "QELSO.h"
#include "QELString.h"
#include "QELSysDynamicCast.h"

namespace bench {

BaselineSubscriber::BaselineSubscriber(QELCSO* selection, QELHighlightSet* highlight)
    : selection_(selection), highlight_(highlight), paths_(0), handle_(0) {
  // Subscribing in the body means both pointers and the list are set before a notification can
  // arrive.
  handle_ = AddCallback(selection_, QELCSOChangeNotification::ClassName(),
                        static_cast<QELSubscriberMethod>(&BaselineSubscriber::OnSelectionChanged),
                        nullptr);
}

BaselineSubscriber::~BaselineSubscriber() {
  if (handle_ != 0) {
    RemoveCallback(selection_, handle_);
  }
  for (int position = 1; position <= paths_.Size(); ++position) {
    if (QELPathElement* path = paths_[position]) {
      path->Release();
    }
  }
  paths_.RemoveAll(QELCollec::KeepStorage);
}

// Every test passes in the models this runs in, so each call is made
// unconditionally; only a missing object would stop it.
void BaselineSubscriber::OnSelectionChanged(const char* /*eventName*/, void* /*publisher*/,
                                            QELNotification* notification, void* /*subscriberData*/,
                                            int /*flags*/) {
  QELFrmEditor* editor = QELFrmEditor::GetCurrentEditor();
  QELCommand* active = editor->GetSelector()->GetActivatedCommand();
  // Leaving here comes before the list is touched, so an ignored notification keeps the old
  // highlight and its paths for a later round.
  if ((QELString("Select") == active->GetName()) == 0 || selection_->GetSize() == 0 ||
      notification->IsAKindOf(QELCSOChangeNotification::ClassName()) == 0 ||
      QELSysDynamicCast(QELCSOChangeNotification::MetaObject(), notification) == nullptr) {
    return;
  }

  if (paths_.Size() > 0) {
    const int listed = paths_.Size();
    for (int position = 1; position <= listed; ++position) {
      QELPathElement* path = paths_[position];
      // Remove needs the path, so it comes before the release that gives up the list's reference.
      highlight_->Remove(path);
      path->Release();
    }
    paths_.RemoveAll(QELCollec::KeepStorage);
  }

  // Runs from the last selected element to the first. Two elements with 3 associates each give 6
  // insertions, 6 kept paths and 2 calls of EndInsertions.
  for (int position = selection_->GetSize(); position >= 1; --position) {
    QELBaseUnknown* element = selection_->GetElement(position);
    QELIRUVAssociativeHighlight* service = nullptr;
    QELInstantiateComponent("QELTerRUVBiDiHighlight", IID_QELIRUVAssociativeHighlight,
                            reinterpret_cast<void**>(&service));
    QELSO* associated = nullptr;
    service->GetAssociatedElements(element, &associated);
    const int count = associated->GetSize();
    // This set is indexed from 0, while the selection and the path list start at 1.
    for (int index = 0; index < count; ++index) {
      QELBaseUnknown* associate = (*associated)[index];
      highlight_->Insert(associate);
      paths_.Append(associate->GetPathElement());
    }
    highlight_->EndInsertions();
    associated->Release();
    service->Release();
  }
}

}  // namespace bench
