// The editor a run works in, with its selection set, highlight set and
// command selector; what the program drives and reads back.
#pragma once

#include "QELCSO.h"
#include "QELCommand.h"
#include "QELCommandSelector.h"
#include "QELFrmEditor.h"
#include "QELHighlightSet.h"
#include "QELHostApi.h"

namespace msvchost {

class QEL_HOST_API SelectionSet : public QELCSO {
 public:
  SelectionSet();
  ~SelectionSet() override;
  SelectionSet(const SelectionSet&) = delete;
  SelectionSet& operator=(const SelectionSet&) = delete;

  int GetSize() const override { return count_; }
  QELBaseUnknown* GetElement(int position) const override;

  // Each change publishes one QELCSOChangeNotification.
  void Replace(QELBaseUnknown* const* entries, int count);
  void Add(QELBaseUnknown* entry);
  // Every occurrence.
  void Remove(const QELBaseUnknown* entry);
  void Clear();
  void Publish();

 private:
  void Reserve(int count);

  QELBaseUnknown** entries_ = nullptr;
  int count_ = 0;
  int capacity_ = 0;
};

class QEL_HOST_API HighlightSet : public QELHighlightSet {
 public:
  HighlightSet();
  ~HighlightSet() override;
  HighlightSet(const HighlightSet&) = delete;
  HighlightSet& operator=(const HighlightSet&) = delete;

  void Insert(QELBaseUnknown* object) override;
  void EndInsertions() override {}
  void Remove(QELPathElement* path) override;

  // In the order the objects came in, each with how often it is in.
  int EntryCount() const { return count_; }
  const QELBaseUnknown* EntryObject(int position) const { return objects_[position]; }
  int EntryInsertions(int position) const { return insertions_[position]; }

 private:
  const QELBaseUnknown** objects_ = nullptr;
  int* insertions_ = nullptr;
  int count_ = 0;
  int capacity_ = 0;
};

class QEL_HOST_API CommandSelector : public QELCommandSelector {
 public:
  CommandSelector();
  QELCommand* GetActivatedCommand() const override { return active_; }
  void SetActivatedCommand(QELCommand* command) { active_ = command; }

 private:
  QELCommand* active_ = nullptr;
};

class QEL_HOST_API Editor : public QELFrmEditor {
 public:
  Editor(SelectionSet* selection, HighlightSet* highlight, CommandSelector* selector);

  QELCSO* GetSelectionSet() const override { return withSelection_ ? selection_ : nullptr; }
  QELHighlightSet* GetHighlightSet() const override {
    return withHighlight_ ? highlight_ : nullptr;
  }
  QELCommandSelector* GetSelector() const override { return withSelector_ ? selector_ : nullptr; }

  // The faults that take one of them away.
  void SetWithSelection(bool with) { withSelection_ = with; }
  void SetWithHighlight(bool with) { withHighlight_ = with; }
  void SetWithSelector(bool with) { withSelector_ = with; }

  // What QELFrmEditor::GetCurrentEditor gives; may be null.
  static void SetCurrent(Editor* editor);

 private:
  SelectionSet* selection_;
  HighlightSet* highlight_;
  CommandSelector* selector_;
  bool withSelection_ = true;
  bool withHighlight_ = true;
  bool withSelector_ = true;
};

}  // namespace msvchost
