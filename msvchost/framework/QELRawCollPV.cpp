/*
 * Keeps untyped pointers in an array that grows as needed, with positions counted from 1. It owns
 * the array but not what the pointers refer to.
 */
#include "QELRawCollPV.h"

#include "QELListPtrQELPathElement.h"

QELRawCollPV::QELRawCollPV(int initialCapacity)
    : entries_(nullptr), size_(0), capacity_(initialCapacity > 0 ? initialCapacity : 0) {
  if (capacity_ > 0) {
    entries_ = new void*[static_cast<unsigned>(capacity_)];
  }
}

QELRawCollPV::~QELRawCollPV() { delete[] entries_; }

int QELRawCollPV::Size() const { return size_; }

// Outside 1 to Size() the answer is null, the same as for a stored null.
void* QELRawCollPV::operator[](int position) const {
  return position >= 1 && position <= size_ ? entries_[position - 1] : nullptr;
}

int QELRawCollPV::Append(void* entry) {
  if (size_ == capacity_) {
    // An empty array gets room for 8, then doubles: the ninth Append moves 8 pointers into an
    // array of 16.
    const int capacity = capacity_ == 0 ? 8 : 2 * capacity_;
    void** entries = new void*[static_cast<unsigned>(capacity)];
    for (int at = 0; at < size_; ++at) {
      entries[at] = entries_[at];
    }
    delete[] entries_;
    entries_ = entries;
    capacity_ = capacity;
  }
  entries_[size_++] = entry;
  return size_;
}

void QELRawCollPV::RemoveAll(QELCollec::MemoryHandling handling) {
  size_ = 0;
  if (handling == QELCollec::ReleaseStorage) {
    delete[] entries_;
    entries_ = nullptr;
    capacity_ = 0;
  }
}

QELListPtrQELPathElement::QELListPtrQELPathElement(int initialCapacity)
    : QELRawCollPV(initialCapacity) {}
