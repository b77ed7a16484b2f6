#include "standin/HighlightSet.h"

#include <algorithm>

#include "QELPathElement.h"
#include "standin/HostCall.h"
#include "standin/ObjectRegistry.h"
#include "standin/Violations.h"

namespace standin {

HighlightSet::HighlightSet(const std::string& label) { ObjectRegistry::SetLabel(this, label); }

void HighlightSet::Insert(QELBaseUnknown* object) {
  const HostCall call;
  if (object == nullptr) {
    Violations::Report(Describe(this) + ".Insert(null)");
  } else {
    auto [position, inserted] = entries_.try_emplace(object, Entry{0, arrivals_});
    if (inserted) {
      ++arrivals_;
    }
    ++position->second.count;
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
  auto found = entries_.find(leaf);
  if (found == entries_.end()) {
    Violations::Report(Describe(this) + ".Remove(" + Describe(path) + ") of nothing highlighted");
  } else if (--found->second.count == 0) {
    entries_.erase(found);
  }
  if (call.Journaled()) {
    call.Record(this, "Remove", {Describe(path)});
  }
}

int HighlightSet::CountOf(const QELBaseUnknown* object) const {
  auto found = entries_.find(object);
  return found == entries_.end() ? 0 : found->second.count;
}

std::vector<std::pair<const QELBaseUnknown*, int>> HighlightSet::Entries() const {
  std::vector<std::pair<const QELBaseUnknown*, long long>> arrived;
  arrived.reserve(entries_.size());
  for (const auto& [object, entry] : entries_) {
    arrived.emplace_back(object, entry.arrival);
  }
  std::sort(arrived.begin(), arrived.end(),
            [](const auto& left, const auto& right) { return left.second < right.second; });
  std::vector<std::pair<const QELBaseUnknown*, int>> entries;
  entries.reserve(arrived.size());
  for (const auto& [object, arrival] : arrived) {
    entries.emplace_back(object, entries_.at(object).count);
  }
  return entries;
}

}  // namespace standin
