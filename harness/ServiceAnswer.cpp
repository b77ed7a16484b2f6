/*
 * Derives the service's behaviour from the active faults without changing them. The two outcome
 * functions pick one result by testing faults in a fixed order, failures ahead of variants of
 * success. AnswerOf instead lets its faults build on one another, each reshaping the list the one
 * before it left.
 */
#include "harness/ServiceAnswer.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "harness/HostEvent.h"

namespace harness {

CreationOutcome CreationOutcomeOf(const ActiveFaults& faults, int creationOfStep) {
  if (const Fault* creation = faults.Find(FaultKind::Creation)) {
    // Number 0 fails every creation; number 2 fails only the step's second.
    if (creation->number == 0 || creation->number == creationOfStep) {
      return CreationOutcome::Fails;
    }
  }
  return faults.IsActive(FaultKind::PositiveCreation) ? CreationOutcome::MadePositive
                                                      : CreationOutcome::Made;
}

QueryOutcome QueryOutcomeOf(const ActiveFaults& faults, const std::string& element) {
  // The order decides when several faults are active for one element: an outright failure hides
  // the rest.
  if (faults.IsActive(FaultKind::Query, element)) {
    return QueryOutcome::Fails;
  }
  if (faults.IsActive(FaultKind::QueryWithSet, element)) {
    return QueryOutcome::FailsWithSet;
  }
  if (faults.IsActive(FaultKind::NoSet, element)) {
    return QueryOutcome::NoSet;
  }
  return faults.IsActive(FaultKind::PositiveQuery, element) ? QueryOutcome::SetPositive
                                                            : QueryOutcome::Set;
}

std::vector<std::string> AnswerOf(const ActiveFaults& faults, const std::string& element,
                                  const std::vector<std::string>& associates) {
  std::vector<std::string> entries = associates;
  if (faults.IsActive(FaultKind::AllNull, element)) {
    // At least one entry, so an element without associates still answers with a null.
    entries.assign(std::max<std::size_t>(associates.size(), 1), NullName);
  }
  if (faults.IsActive(FaultKind::Doubled, element)) {
    std::vector<std::string> twice;
    for (const std::string& entry : entries) {
      // Copies stay adjacent: a, b becomes a, a, b, b.
      twice.insert(twice.end(), 2, entry);
    }
    entries = std::move(twice);
  }
  if (const Fault* nullEntry = faults.Find(FaultKind::NullEntry, element)) {
    // Positions count from 1 in the list as it now stands: position 3 in a, a, b, b gives a, a,
    // null, b, b. A position past the end appends.
    const auto at = std::min(static_cast<std::size_t>(nullEntry->number - 1), entries.size());
    entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(at), NullName);
  }
  return entries;
}

}  // namespace harness
