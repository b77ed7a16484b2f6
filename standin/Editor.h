// An editor whose selection set, highlight set and command selector are set
// from outside. It holds them borrowed: whoever made them keeps them alive.
#pragma once

#include <string>

#include "standin/CoreApi.h"
#include "standin/HostObject.h"

namespace standin {

class CommandSelector;
class HighlightSet;
class SelectionSet;

class QEL_CORE_API Editor : public StandInObject {
 public:
  // The host holds its one reference; null when it cannot be made.
  static Editor* Make(const std::string& label);

  // Null for none.
  void SetSelectionSet(const SelectionSet* selection);
  void SetHighlightSet(const HighlightSet* highlight);
  void SetSelector(const CommandSelector* selector);

  HostObject* SelectionSetObject() const { return selection_; }
  HostObject* HighlightSetObject() const { return highlight_; }
  HostObject* SelectorObject() const { return selector_; }

 private:
  HostObject* selection_ = nullptr;
  HostObject* highlight_ = nullptr;
  HostObject* selector_ = nullptr;
};

// Which editor QELFrmEditor::GetCurrentEditor() gives; null for none.
QEL_CORE_API void SetCurrentEditor(const Editor* editor);

}  // namespace standin
