// An editor whose selection set, highlight set and command selector are set
// from outside. It holds them borrowed: whoever made them keeps them alive.
#pragma once

#include <string>

#include "QELFrmEditor.h"
#include "QELHostApi.h"

namespace standin {

class QEL_HOST_API Editor : public QELFrmEditor {
 public:
  explicit Editor(const std::string& label);

  QELCSO* GetSelectionSet() const override;
  QELHighlightSet* GetHighlightSet() const override;
  QELCommandSelector* GetSelector() const override;

  void SetSelectionSet(QELCSO* selection) { selection_ = selection; }
  void SetHighlightSet(QELHighlightSet* highlight) { highlight_ = highlight; }
  void SetSelector(QELCommandSelector* selector) { selector_ = selector; }

 private:
  QELCSO* selection_ = nullptr;
  QELHighlightSet* highlight_ = nullptr;
  QELCommandSelector* selector_ = nullptr;
};

}  // namespace standin
