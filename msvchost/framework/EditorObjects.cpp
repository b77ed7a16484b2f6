/*
 * Keeps the state of an editing session: an ordered selection, a counted set of highlighted
 * objects, and an editor that hands both out together with the command selector. A change to the
 * selection makes room through Reserve where it may grow, edits the array and ends in Publish,
 * which sends one notification through EventService to the subscribers of that set. The highlight
 * set publishes nothing and reports the removal of something it does not hold to Violations. Both
 * sets store plain pointers and take no reference to what they hold.
 */
#include "framework/EditorObjects.h"

#include "QELCSOChangeNotification.h"
#include "QELPathElement.h"
#include "framework/EventService.h"
#include "framework/ObjectTable.h"
#include "framework/Violations.h"

namespace msvchost {
namespace {
Editor* CurrentEditor = nullptr;
}  // namespace

SelectionSet::SelectionSet() { ObjectTable::SetLabel(this, "selection"); }

SelectionSet::~SelectionSet() { delete[] entries_; }

// Positions count from 1: with three entries, 1 gives entries_[0], 3 gives entries_[2], and 0 or 4
// gives null.
QELBaseUnknown* SelectionSet::GetElement(int position) const {
  return position >= 1 && position <= count_ ? entries_[position - 1] : nullptr;
}

void SelectionSet::Reserve(int count) {
  if (count <= capacity_) {
    return;
  }
  // At least doubles, so repeated single Adds seldom copy: from capacity 4, a request for 5 gives
  // 8 and one for 20 gives 20.
  const int capacity = count < 2 * capacity_ ? 2 * capacity_ : count;
  auto** entries = new QELBaseUnknown*[static_cast<unsigned>(capacity)];
  for (int at = 0; at < count_; ++at) {
    entries[at] = entries_[at];
  }
  delete[] entries_;
  entries_ = entries;
  capacity_ = capacity;
}

void SelectionSet::Replace(QELBaseUnknown* const* entries, int count) {
  Reserve(count);
  for (int at = 0; at < count; ++at) {
    entries_[at] = entries[at];
  }
  count_ = count;
  Publish();
}

void SelectionSet::Add(QELBaseUnknown* entry) {
  Reserve(count_ + 1);
  entries_[count_++] = entry;
  Publish();
}

void SelectionSet::Remove(const QELBaseUnknown* entry) {
  int kept = 0;
  for (int at = 0; at < count_; ++at) {
    if (entries_[at] != entry) {
      entries_[kept++] = entries_[at];
    }
  }
  count_ = kept;
  Publish();
}

void SelectionSet::Clear() {
  count_ = 0;
  Publish();
}

void SelectionSet::Publish() {
  // The reference from creation is held until every callback has returned, so subscribers can use
  // the notification throughout their call.
  auto* notification = new QELCSOChangeNotification();
  ObjectTable::SetLabel(notification, "notification");
  EventService::Publish(this, QELCSOChangeNotification::ClassName(), notification);
  notification->Release();
}

HighlightSet::HighlightSet() { ObjectTable::SetLabel(this, "highlight"); }

HighlightSet::~HighlightSet() {
  delete[] objects_;
  delete[] insertions_;
}

void HighlightSet::Insert(QELBaseUnknown* object) {
  for (int at = 0; at < count_; ++at) {
    if (objects_[at] == object) {
      // An object inserted twice keeps one entry with count 2 and needs two Removes to leave.
      ++insertions_[at];
      return;
    }
  }
  if (count_ == capacity_) {
    const int capacity = capacity_ == 0 ? 16 : 2 * capacity_;
    auto** objects = new const QELBaseUnknown*[static_cast<unsigned>(capacity)];
    auto* insertions = new int[static_cast<unsigned>(capacity)];
    for (int at = 0; at < count_; ++at) {
      objects[at] = objects_[at];
      insertions[at] = insertions_[at];
    }
    delete[] objects_;
    delete[] insertions_;
    objects_ = objects;
    insertions_ = insertions;
    capacity_ = capacity;
  }
  objects_[count_] = object;
  insertions_[count_] = 1;
  ++count_;
}

void HighlightSet::Remove(QELPathElement* path) {
  const QELBaseUnknown* leaf = path == nullptr ? nullptr : path->GetLeaf();
  for (int at = 0; at < count_; ++at) {
    if (objects_[at] == leaf) {
      if (--insertions_[at] == 0) {
        // Shifts both arrays alike, since an object and its count share an index and entries are
        // read in the order they came in.
        for (int next = at + 1; next < count_; ++next) {
          objects_[next - 1] = objects_[next];
          insertions_[next - 1] = insertions_[next];
        }
        --count_;
      }
      return;
    }
  }
  Violations::Report(ObjectTable::Label(this), ".Remove(", ObjectTable::Label(path),
                     ") of nothing highlighted");
}

CommandSelector::CommandSelector() { ObjectTable::SetLabel(this, "selector"); }

Editor::Editor(SelectionSet* selection, HighlightSet* highlight, CommandSelector* selector)
    : selection_(selection), highlight_(highlight), selector_(selector) {
  ObjectTable::SetLabel(this, "editor");
}

void Editor::SetCurrent(Editor* editor) { CurrentEditor = editor; }

}  // namespace msvchost

QELFrmEditor* QELFrmEditor::GetCurrentEditor() { return msvchost::CurrentEditor; }
