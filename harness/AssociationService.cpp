/*
 * Keeps two copies of each element's associates: the plain list, and the table that made
 * components answer from. Reanswer rebuilds an element's table entry from the plain list and the
 * faults followed at that moment, so changed faults show only after it is called again. Creations
 * instead consult the faults each time the registry asks for a component.
 */
#include "harness/AssociationService.h"

#include <utility>

#include "harness/ServiceAnswer.h"
#include "standin/ComponentRegistry.h"

namespace harness {
namespace {
const char* const ComponentName = "QELTerRUVBiDiHighlight";

const ActiveFaults& NoFaults() {
  static const ActiveFaults none;
  return none;
}

// Erasing matters as much as inserting: it clears what an earlier fault left.
template <typename Set, typename Key>
void Keep(Set& set, const Key& key, bool kept) {
  if (kept) {
    set.insert(key);
  } else {
    set.erase(key);
  }
}
}  // namespace

AssociationService::AssociationService() : table_(std::make_shared<standin::AssociationTable>()) {
  // The callback holds `this`, so the destructor has to unregister it.
  standin::ComponentRegistry::Register(ComponentName, [this] {
    // Counted before use, failures included: the first creation after StartStep is number 1.
    const CreationOutcome outcome =
        CreationOutcomeOf(faults_ == nullptr ? NoFaults() : *faults_, ++creationsThisStep_);
    standin::MadeComponent made;
    if (outcome != CreationOutcome::Fails) {
      standin::AssociativeHighlight* component = standin::AssociativeHighlight::Make(table_);
      made.object = component == nullptr ? nullptr : component->Object();
      made.positiveStatus = outcome == CreationOutcome::MadePositive;
    }
    return made;
  });
}

AssociationService::~AssociationService() { standin::ComponentRegistry::Unregister(ComponentName); }

void AssociationService::SetAssociates(const standin::HostObject* element,
                                       std::vector<standin::HostObject*> associates) {
  // Copied before the move below, which would leave nothing to copy.
  table_->associates[element] = associates;
  associates_[element] = std::move(associates);
}

void AssociationService::Reanswer(const standin::HostObject* element, const std::string& name) {
  const ActiveFaults& faults = faults_ == nullptr ? NoFaults() : *faults_;
  // An element not seen before gets an empty list here.
  std::vector<standin::HostObject*>& associates = associates_[element];
  table_->associates[element] =
      AnswerEntries<standin::HostObject*>(faults, name, associates, nullptr);
  const QueryOutcome outcome = QueryOutcomeOf(faults, name);
  Keep(table_->failingQueries, element, outcome == QueryOutcome::Fails);
  Keep(table_->queriesWithoutSet, element, outcome == QueryOutcome::NoSet);
  Keep(table_->positiveQueries, element, outcome == QueryOutcome::SetPositive);
}

}  // namespace harness
