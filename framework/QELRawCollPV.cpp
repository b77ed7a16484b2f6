// The host's pointer list, without the standard library: its entries are kept
// here, in the ABI of whoever embeds it; the stand-in names the list, checks
// positions and journals what plug-ins ask of it.
#include "QELRawCollPV.h"

#include "QELListPtrQELPathElement.h"
#include "standin/HostCore.h"

namespace {
std::size_t StorageOf(int capacity) { return static_cast<std::size_t>(capacity) * sizeof(void*); }

void** Storage(int capacity) {
  return static_cast<void**>(qelcore_list_storage_allocate(StorageOf(capacity)));
}
}  // namespace

QELRawCollPV::QELRawCollPV(int initialCapacity)
    : entries_(nullptr), size_(0), capacity_(initialCapacity > 0 ? initialCapacity : 0) {
  if (capacity_ > 0) {
    entries_ = Storage(capacity_);
    if (entries_ == nullptr) {
      capacity_ = 0;
    }
  }
  qelcore_list_constructed(this);
}

QELRawCollPV::~QELRawCollPV() {
  qelcore_list_storage_free(entries_, StorageOf(capacity_));
  qelcore_list_destroyed(this);
}

int QELRawCollPV::Size() const {
  qelcore_list_size_read(this, size_);
  return size_;
}

void* QELRawCollPV::operator[](int position) const {
  void* entry = position >= 1 && position <= size_ ? entries_[position - 1] : nullptr;
  qelcore_list_entry_read(this, position, size_, entry);
  return entry;
}

int QELRawCollPV::Append(void* entry) {
  if (size_ == capacity_) {
    // Doubling keeps appends amortized constant.
    const int capacity = capacity_ < 8 ? 8 : capacity_ * 2;
    void** grown = Storage(capacity);
    if (grown == nullptr) {
      // The entry is lost, not written past the end.
      return size_;
    }
    for (int at = 0; at < size_; ++at) {
      grown[at] = entries_[at];
    }
    qelcore_list_storage_free(entries_, StorageOf(capacity_));
    entries_ = grown;
    capacity_ = capacity;
  }
  entries_[size_++] = entry;
  qelcore_list_appended(this, entry, size_);
  return size_;
}

void QELRawCollPV::RemoveAll(QELCollec::MemoryHandling handling) {
  size_ = 0;
  if (handling == QELCollec::ReleaseStorage) {
    qelcore_list_storage_free(entries_, StorageOf(capacity_));
    entries_ = nullptr;
    capacity_ = 0;
  }
  qelcore_list_emptied(this, static_cast<int>(handling));
}

QELListPtrQELPathElement::QELListPtrQELPathElement(int initialCapacity)
    : QELRawCollPV(initialCapacity) {
  qelcore_path_list_constructed(this, initialCapacity);
}
