/*
 * Works out from the active faults how a creation or a query turns out and which entries an answer
 * holds. The functions keep no state and test faults in a fixed order, so an outright failure wins
 * over a missing set, and both win over a positive success code. AnswerPositions does not look at
 * those faults; it applies once QueryOutcomeOf gives a set.
 */
#include "harness/ServiceAnswer.h"

#include <algorithm>
#include <utility>

namespace harness {

CreationOutcome CreationOutcomeOf(const ActiveFaults& faults, int creationOfStep) {
  if (const Fault* creation = faults.Find(FaultKind::Creation)) {
    // Number 0 fails every creation; with 2, the first and third pass on to the check below.
    if (creation->number == 0 || creation->number == creationOfStep) {
      return CreationOutcome::Fails;
    }
  }
  return faults.IsActive(FaultKind::PositiveCreation) ? CreationOutcome::MadePositive
                                                      : CreationOutcome::Made;
}

QueryOutcome QueryOutcomeOf(const ActiveFaults& faults, const std::string& element) {
  if (faults.IsActive(FaultKind::Query, element)) {
    return QueryOutcome::Fails;
  }
  if (faults.IsActive(FaultKind::NoSet, element)) {
    return QueryOutcome::NoSet;
  }
  return faults.IsActive(FaultKind::PositiveQuery, element) ? QueryOutcome::SetPositive
                                                            : QueryOutcome::Set;
}

std::vector<int> AnswerPositions(const ActiveFaults& faults, const std::string& element,
                                 std::size_t associateCount) {
  std::vector<int> positions;
  for (std::size_t position = 0; position < associateCount; ++position) {
    positions.push_back(static_cast<int>(position));
  }
  if (faults.IsActive(FaultKind::AllNull, element)) {
    // At least one null, even for an element without associates.
    positions.assign(std::max<std::size_t>(associateCount, 1), -1);
  }
  if (faults.IsActive(FaultKind::Doubled, element)) {
    std::vector<int> twice;
    for (int position : positions) {
      twice.insert(twice.end(), 2, position);
    }
    positions = std::move(twice);
  }
  if (const Fault* nullEntry = faults.Find(FaultKind::NullEntry, element)) {
    // Comes after doubling, so this null stays single and its position counts doubled entries: 0,
    // 0, 1, 1 with number 3 becomes 0, 0, -1, 1, 1. A position past the end appends.
    const auto at = std::min(static_cast<std::size_t>(nullEntry->number - 1), positions.size());
    positions.insert(positions.begin() + static_cast<std::ptrdiff_t>(at), -1);
  }
  return positions;
}

}  // namespace harness
