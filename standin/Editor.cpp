#include "standin/Editor.h"

#include "QELCSO.h"
#include "QELCommandSelector.h"
#include "QELHighlightSet.h"
#include "standin/HostCall.h"
#include "standin/ObjectRegistry.h"

namespace standin {

Editor::Editor(const std::string& label) { ObjectRegistry::SetLabel(this, label); }

QELCSO* Editor::GetSelectionSet() const {
  const HostCall call;
  if (call.Journaled()) {
    call.Record(this, "GetSelectionSet", {}, Describe(selection_));
  }
  return selection_;
}

QELHighlightSet* Editor::GetHighlightSet() const {
  const HostCall call;
  if (call.Journaled()) {
    call.Record(this, "GetHighlightSet", {}, Describe(highlight_));
  }
  return highlight_;
}

QELCommandSelector* Editor::GetSelector() const {
  const HostCall call;
  if (call.Journaled()) {
    call.Record(this, "GetSelector", {}, Describe(selector_));
  }
  return selector_;
}

}  // namespace standin
