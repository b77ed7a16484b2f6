// What the fake associative-highlight service answers while faults are
// active: the one description of it, which the stand-in's service answers by
// and the reference model predicts from. A fault of the service's answer is
// one case here.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "harness/ActiveFaults.h"

namespace harness {

enum class CreationOutcome {
  Fails,
  Made,          // with S_OK
  MadePositive,  // with S_FALSE, a success all the same
};

// The outcome of the `creationOfStep`-th creation of a step, from 1.
CreationOutcome CreationOutcomeOf(const ActiveFaults& faults, int creationOfStep);

enum class QueryOutcome {
  Fails,
  NoSet,        // succeeds and gives no set
  Set,          // with S_OK
  SetPositive,  // with S_FALSE, a success all the same
};

QueryOutcome QueryOutcomeOf(const ActiveFaults& faults, const std::string& element);

// The set's entries for `element` when the query gives one: each a position
// in its `associateCount` associates, from 0, or -1 for a null entry.
std::vector<int> AnswerPositions(const ActiveFaults& faults, const std::string& element,
                                 std::size_t associateCount);

// The set's entries themselves, `null` standing for a null entry.
template <typename Entry>
std::vector<Entry> AnswerEntries(const ActiveFaults& faults, const std::string& element,
                                 const std::vector<Entry>& associates, const Entry& null) {
  std::vector<Entry> entries;
  for (int position : AnswerPositions(faults, element, associates.size())) {
    entries.push_back(position < 0 ? null : associates[static_cast<std::size_t>(position)]);
  }
  return entries;
}

}  // namespace harness
