/*
 * Records reference counts and labels of host objects outside the objects themselves, keyed by
 * address. Register appends an entry with one reference, the other calls find it by a linear
 * search, and Unregister frees the label and closes the gap. Reaching zero only changes the number
 * here; the entry stays until Unregister.
 */
#include "ObjectTable.h"

#include "system/Text.h"

namespace msvchost {
namespace {

struct Entry {
  const QELBaseUnknown* object;
  long references;
  char* label;
};

Entry* Entries = nullptr;
int Count = 0;
int Capacity = 0;

int PositionOf(const QELBaseUnknown* object) {
  for (int at = Count - 1; at >= 0; --at) {
    if (Entries[at].object == object) {
      return at;
    }
  }
  return -1;
}

void Grow() {
  const int capacity = Capacity == 0 ? 64 : 2 * Capacity;
  auto* entries = new Entry[static_cast<unsigned>(capacity)];
  for (int at = 0; at < Count; ++at) {
    entries[at] = Entries[at];
  }
  delete[] Entries;
  Entries = entries;
  Capacity = capacity;
}

const int StemCapacity = 64;
struct Stem {
  char* text;
  // The last number given out for this stem; 0 before the first.
  int last;
};
Stem Stems[StemCapacity];
int StemCount = 0;

}  // namespace

void ObjectTable::SetNumberedLabel(const QELBaseUnknown* object, const char* stem) {
  int at = 0;
  while (at < StemCount && !SameText(Stems[at].text, stem)) {
    ++at;
  }
  if (at == StemCount) {
    // Once 64 stems are known, an object with a new stem gets the bare stem as its label.
    if (StemCount == StemCapacity) {
      SetLabel(object, stem);
      return;
    }
    Stems[StemCount++] = Stem{CopyText(stem), 0};
  }
  char digits[12];
  // Raised before use: the stem "face" gives "face#1", then "face#2".
  char* label = JoinText(stem, "#", NumberText(++Stems[at].last, digits));
  SetLabel(object, label);
  delete[] label;
}

void ObjectTable::Register(const QELBaseUnknown* object) {
  if (Count == Capacity) {
    Grow();
  }
  Entries[Count++] = Entry{object, 1, nullptr};
}

void ObjectTable::Unregister(const QELBaseUnknown* object) {
  const int at = PositionOf(object);
  if (at < 0) {
    return;
  }
  delete[] Entries[at].label;
  // Shifting keeps LiveObject's positions in order of registration.
  for (int next = at + 1; next < Count; ++next) {
    Entries[next - 1] = Entries[next];
  }
  --Count;
}

long ObjectTable::AddReference(const QELBaseUnknown* object) {
  const int at = PositionOf(object);
  return at < 0 ? -1 : ++Entries[at].references;
}

long ObjectTable::RemoveReference(const QELBaseUnknown* object) {
  const int at = PositionOf(object);
  // A count already at 0 stays there and gives -1, so the caller can tell a surplus release from
  // the last one, which gives 0.
  if (at < 0 || Entries[at].references < 1) {
    return -1;
  }
  return --Entries[at].references;
}

long ObjectTable::ReferenceCount(const QELBaseUnknown* object) {
  const int at = PositionOf(object);
  return at < 0 ? -1 : Entries[at].references;
}

void ObjectTable::SetLabel(const QELBaseUnknown* object, const char* label) {
  const int at = PositionOf(object);
  if (at >= 0) {
    // Frees the old text, so a pointer obtained from Label is good only until the object is
    // relabelled or unregistered.
    delete[] Entries[at].label;
    Entries[at].label = CopyText(label);
  }
}

const char* ObjectTable::Label(const QELBaseUnknown* object) {
  if (object == nullptr) {
    return "null";
  }
  const int at = PositionOf(object);
  return at < 0 || Entries[at].label == nullptr ? "object" : Entries[at].label;
}

int ObjectTable::LiveCount() { return Count; }

// The position is not checked: it must be from 0 to LiveCount() - 1.
const QELBaseUnknown* ObjectTable::LiveObject(int position) { return Entries[position].object; }

}  // namespace msvchost
