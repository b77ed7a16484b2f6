/*
 * A growing array of untyped pointers with positions from 1, and the path element list built on
 * it. Entries are borrowed: removal and destruction free the array, never what it points to.
 * Wherever an array is made or freed, a process-wide byte count moves with it, which BytesHeld
 * gives out, so the two must be changed together.
 */
#include "QELRawCollPV.h"

#include <algorithm>
#include <string>

#include "QELListPtrQELPathElement.h"
#include "standin/HostCall.h"
#include "standin/ListStorage.h"
#include "standin/ObjectRegistry.h"
#include "standin/Violations.h"

using standin::Describe;
using standin::HostCall;

namespace {
std::size_t& HeldStorage() {
  static std::size_t held = 0;
  return held;
}

std::size_t StorageOf(int capacity) { return static_cast<std::size_t>(capacity) * sizeof(void*); }
}  // namespace

std::size_t standin::ListStorage::BytesHeld() { return HeldStorage(); }

// A negative capacity counts as 0, and then no array exists until the first Append.
QELRawCollPV::QELRawCollPV(int initialCapacity)
    : entries_(nullptr), size_(0), capacity_(std::max(initialCapacity, 0)) {
  if (capacity_ > 0) {
    entries_ = new void*[static_cast<std::size_t>(capacity_)];
    HeldStorage() += StorageOf(capacity_);
  }
  standin::ObjectRegistry::SetLabel(this, standin::ObjectRegistry::NextLabel("list"));
}

QELRawCollPV::~QELRawCollPV() {
  delete[] entries_;
  // Counts capacity, not size, to match what was added. An empty list without an array subtracts
  // 0.
  HeldStorage() -= StorageOf(capacity_);
  standin::ObjectRegistry::Forget(this);
}

int QELRawCollPV::Size() const {
  const HostCall call;
  if (call.Journaled()) {
    call.Record(this, "Size", {}, std::to_string(size_));
  }
  return size_;
}

void* QELRawCollPV::operator[](int position) const {
  const HostCall call;
  void* entry = nullptr;
  // Position 1 reads entries_[0]. Position 0, or 4 in a list of 3, is reported and gives null,
  // which a stored null entry gives as well.
  if (position >= 1 && position <= size_) {
    entry = entries_[position - 1];
  } else {
    standin::Violations::Report(Describe(this) + "[" + std::to_string(position) + "] outside 1.." +
                                std::to_string(size_));
  }
  if (call.Journaled()) {
    call.Record(this, "operator[]", {std::to_string(position)}, Describe(entry));
  }
  return entry;
}

int QELRawCollPV::Append(void* entry) {
  const HostCall call;
  if (size_ == capacity_) {
    // Doubling keeps appends amortized constant.
    const int capacity = capacity_ < 8 ? 8 : capacity_ * 2;
    // Allocated before the old array is freed, so a failed allocation leaves the list as it was.
    auto* grown = new void*[static_cast<std::size_t>(capacity)];
    std::copy(entries_, entries_ + size_, grown);
    delete[] entries_;
    entries_ = grown;
    HeldStorage() += StorageOf(capacity) - StorageOf(capacity_);
    capacity_ = capacity;
  }
  entries_[size_++] = entry;
  if (call.Journaled()) {
    call.Record(this, "Append", {Describe(entry)}, std::to_string(size_));
  }
  // The new size is also the position of the entry just added.
  return size_;
}

void QELRawCollPV::RemoveAll(QELCollec::MemoryHandling handling) {
  const HostCall call;
  // Unless storage is released, the array stays for later appends and its bytes still count as
  // held.
  size_ = 0;
  if (handling == QELCollec::ReleaseStorage) {
    delete[] entries_;
    entries_ = nullptr;
    HeldStorage() -= StorageOf(capacity_);
    capacity_ = 0;
  }
  if (call.Journaled()) {
    call.Record(this, "RemoveAll", {std::to_string(static_cast<int>(handling))});
  }
}

QELListPtrQELPathElement::QELListPtrQELPathElement(int initialCapacity)
    : QELRawCollPV(initialCapacity) {
  const HostCall call;
  // The base constructor has already set a label made from "list"; this one is set after it.
  standin::ObjectRegistry::SetLabel(this, standin::ObjectRegistry::NextLabel("paths"));
  if (call.Journaled()) {
    call.Record(this, "QELListPtrQELPathElement", {std::to_string(initialCapacity)});
  }
}
