// The stand-in's own host objects as plug-ins see them: each operation goes
// to the stand-in by the object's address, where its state is.
#pragma once

#include <cstddef>

#include "QELBaseUnknown.h"
#include "QELCSO.h"
#include "QELCommandSelector.h"
#include "QELFrmEditor.h"
#include "QELHighlightSet.h"
#include "QELIRUVAssociativeHighlight.h"
#include "QELNotification.h"
#include "QELPathElement.h"
#include "QELSO.h"

namespace framework {

class EditorObject final : public QELFrmEditor {
 public:
  QELCSO* GetSelectionSet() const override;
  QELHighlightSet* GetHighlightSet() const override;
  QELCommandSelector* GetSelector() const override;
};

class SelectionObject final : public QELCSO {
 public:
  int GetSize() const override;
  QELBaseUnknown* GetElement(int position) const override;
};

class HighlightObject final : public QELHighlightSet {
 public:
  void Insert(QELBaseUnknown* object) override;
  void EndInsertions() override;
  void Remove(QELPathElement* path) override;
};

class SelectorObject final : public QELCommandSelector {
 public:
  QELCommand* GetActivatedCommand() const override;
};

class PathObject final : public QELPathElement {
 public:
  // Made and freed by the million, one per highlighted object: their blocks are reused.
  static void* operator new(std::size_t size) noexcept;
  static void operator delete(void* memory, std::size_t size) noexcept;

  QELBaseUnknown* GetLeaf() const override;
};

class AnswerSetObject final : public QELSO {
 public:
  int GetSize() const override;
  QELBaseUnknown* operator[](int position) const override;
};

class ServiceObject final : public QELIRUVAssociativeHighlight {
 public:
  HRESULT GetAssociatedElements(QELBaseUnknown* element, QELSO** associated) override;
};

// Of another class than the one its kind test claims.
class ForgedNotificationObject final : public QELNotification {
 public:
  int IsAKindOf(const char* className) const override;
};

}  // namespace framework
