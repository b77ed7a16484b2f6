#include "standin/HighlightSet.h"

#include <algorithm>

#include "QELPathElement.h"
#include "standin/HostCall.h"
#include "standin/ObjectRegistry.h"
#include "standin/Violations.h"
#include "standin/internal/AddressTable.h"

namespace standin {

namespace {
struct Entry {
  int count = 0;
  long long arrival = 0;
};
}  // namespace

struct HighlightSet::Table : AddressTable<Entry> {};

HighlightSet::HighlightSet(const std::string& label) : entries_(std::make_unique<Table>()) {
  ObjectRegistry::SetLabel(this, label);
}

HighlightSet::~HighlightSet() = default;

std::size_t HighlightSet::Size() const { return entries_->Size(); }

void HighlightSet::Insert(QELBaseUnknown* object) {
  const HostCall call;
  if (object == nullptr) {
    Violations::Report(Describe(this) + ".Insert(null)");
  } else {
    auto [entry, inserted] = entries_->Insert(object);
    if (inserted) {
      entry->arrival = arrivals_++;
    }
    ++entry->count;
    ++pendingInsertions_;
  }
  if (call.Journaled()) {
    call.Record(this, "Insert", {Describe(object)});
  }
}

void HighlightSet::EndInsertions() {
  const HostCall call;
  ++endInsertionsCalls_;
  pendingInsertions_ = 0;
  if (call.Journaled()) {
    call.Record(this, "EndInsertions", {});
  }
}

void HighlightSet::Remove(QELPathElement* path) {
  const HostCall call;
  const QELBaseUnknown* leaf = path == nullptr ? nullptr : path->GetLeaf();
  Entry* found = leaf == nullptr ? nullptr : entries_->Find(leaf);
  if (found == nullptr) {
    Violations::Report(Describe(this) + ".Remove(" + Describe(path) + ") of nothing highlighted");
  } else if (--found->count == 0) {
    entries_->Erase(leaf);
  }
  if (call.Journaled()) {
    call.Record(this, "Remove", {Describe(path)});
  }
}

int HighlightSet::CountOf(const QELBaseUnknown* object) const {
  const Entry* found = object == nullptr ? nullptr : entries_->Find(object);
  return found == nullptr ? 0 : found->count;
}

std::vector<std::pair<const QELBaseUnknown*, int>> HighlightSet::Entries() const {
  struct Arrived {
    long long arrival;
    const QELBaseUnknown* object;
    int count;
  };
  std::vector<Arrived> arrived;
  arrived.reserve(entries_->Size());
  entries_->ForEach([&](const void* object, const Entry& entry) {
    arrived.push_back({entry.arrival, static_cast<const QELBaseUnknown*>(object), entry.count});
  });
  std::sort(arrived.begin(), arrived.end(),
            [](const Arrived& left, const Arrived& right) { return left.arrival < right.arrival; });
  std::vector<std::pair<const QELBaseUnknown*, int>> entries;
  entries.reserve(arrived.size());
  for (const Arrived& each : arrived) {
    entries.emplace_back(each.object, each.count);
  }
  return entries;
}

}  // namespace standin
