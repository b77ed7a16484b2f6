/*
 * Keeps a count and an arrival number for each highlighted object, keyed by its address, and
 * serves the plug-in's highlight calls from them. The C functions at the end go through
 * OnHighlightSet, which finds the set's state from the host object's address, runs the operation
 * and journals it. Insert takes the object itself, while Remove takes a path and works on the leaf
 * it leads to. Entries puts the objects back in order of arrival, since the table is keyed by
 * address.
 */
#include "standin/HighlightSet.h"

#include <algorithm>

#include "standin/HostCore.h"
#include "standin/ModelElement.h"
#include "standin/Violations.h"
#include "standin/internal/AddressTable.h"
#include "standin/internal/HostCall.h"
#include "standin/internal/Making.h"

namespace standin {

namespace {
// An entry in the table has a count of at least 1 between calls: Insert raises it at once, and
// Remove erases the entry when it reaches 0.
struct Entry {
  int count = 0;
  long long arrival = 0;
};
}  // namespace

struct HighlightSet::Table : AddressTable<Entry> {};

HighlightSet* HighlightSet::Make(const std::string& label) {
  return Made(std::make_unique<HighlightSet>(), QelHighlightObject, label);
}

HighlightSet::HighlightSet() : entries_(std::make_unique<Table>()) {}

// Defined here, where Table is complete: the header only declares it, and unique_ptr cannot delete
// an incomplete type.
HighlightSet::~HighlightSet() = default;

std::size_t HighlightSet::Size() const { return entries_->Size(); }

void HighlightSet::Insert(const HostObject* object) {
  if (object == nullptr) {
    Violations::Report(Describe(Object()) + ".Insert(null)");
    return;
  }
  auto [entry, inserted] = entries_->Insert(object);
  if (inserted) {
    // Only a new entry takes a number, so a repeat keeps its place. Inserting A, A, B gives A
    // arrival 0 and count 2, B arrival 1 and count 1.
    entry->arrival = arrivals_++;
  }
  ++entry->count;
  // Counts calls, not objects: A, A, B leaves 3 pending while Size is 2.
  ++pendingInsertions_;
}

void HighlightSet::EndInsertions() { pendingInsertions_ = 0; }

// Something that is no path, a path without a leaf and a leaf that is not in the table all end in
// the same report, with the table unchanged.
void HighlightSet::Remove(const HostObject* path) {
  const PathElement* found = StateAs<PathElement>(path, QelPathObject);
  const HostObject* leaf = found == nullptr ? nullptr : found->Leaf();
  Entry* entry = leaf == nullptr ? nullptr : entries_->Find(leaf);
  if (entry == nullptr) {
    Violations::Report(Describe(Object()) + ".Remove(" + Describe(path) +
                       ") of nothing highlighted");
  } else if (--entry->count == 0) {
    // Erasing drops the arrival number too, so an object inserted again later goes to the end of
    // the order.
    entries_->Erase(leaf);
  }
}

int HighlightSet::CountOf(const HostObject* object) const {
  const Entry* found = object == nullptr ? nullptr : entries_->Find(object);
  return found == nullptr ? 0 : found->count;
}

std::vector<std::pair<HostObject*, int>> HighlightSet::Entries() const {
  struct Arrived {
    long long arrival;
    HostObject* object;
    int count;
  };
  std::vector<Arrived> arrived;
  arrived.reserve(entries_->Size());
  entries_->ForEach([&](const void* object, const Entry& entry) {
    // The table hands its keys back as const void*; each came in through Insert as a host object's
    // address, so the cast restores its type.
    arrived.push_back(
        {entry.arrival, static_cast<HostObject*>(const_cast<void*>(object)), entry.count});
  });
  // Arrival numbers are unique within a set, so the order is fully determined although std::sort
  // is not stable.
  std::sort(arrived.begin(), arrived.end(),
            [](const Arrived& left, const Arrived& right) { return left.arrival < right.arrival; });
  std::vector<std::pair<HostObject*, int>> entries;
  entries.reserve(arrived.size());
  for (const Arrived& each : arrived) {
    entries.emplace_back(each.object, each.count);
  }
  return entries;
}

namespace {
// One of the set's operations on behalf of a plug-in, journaled.
template <typename Operation>
void OnHighlightSet(const void* highlight, const char* name, const void* argument,
                    bool withArgument, Operation operation) {
  Guarded([&] {
    // Made before the operation runs, so that host calls made inside it count as nested and stay
    // out of the journal.
    const HostCall call;
    if (auto* state = StateAs<HighlightSet>(highlight, QelHighlightObject)) {
      operation(*state);
    } else {
      Violations::Report(std::string(name) + " on " + Describe(highlight) +
                         ", which is not a live highlight set");
    }
    // Reached after a report as well, so a call on something that is no live highlight set still
    // leaves its line.
    if (call.Journaled()) {
      // The flag tells an operation without arguments from one that was given null, which a null
      // `argument` alone could not.
      if (withArgument) {
        call.Record(highlight, name, {Describe(argument)});
      } else {
        call.Record(highlight, name, {});
      }
    }
  });
}
}  // namespace

}  // namespace standin

void qelcore_highlight_insert(const void* highlight, void* object) {
  standin::OnHighlightSet(highlight, "Insert", object, true, [&](standin::HighlightSet& set) {
    set.Insert(static_cast<standin::HostObject*>(object));
  });
}

void qelcore_highlight_end_insertions(const void* highlight) {
  standin::OnHighlightSet(highlight, "EndInsertions", nullptr, false,
                          [](standin::HighlightSet& set) { set.EndInsertions(); });
}

void qelcore_highlight_remove(const void* highlight, void* path) {
  standin::OnHighlightSet(highlight, "Remove", path, true, [&](standin::HighlightSet& set) {
    set.Remove(static_cast<standin::HostObject*>(path));
  });
}
