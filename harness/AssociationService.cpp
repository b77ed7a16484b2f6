/*
 * Registers the component under its name for as long as the service lives, and keeps the table
 * that every component it makes shares. Creations consult the faults at the moment they happen.
 * Answers sit in the table and change only through SetAssociates or Reanswer, so a fault on an
 * element's answer takes effect once Reanswer has run for it.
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
  standin::ComponentRegistry::Register(ComponentName, [this] {
    // Failing creations are counted too: the first after StartStep is 1, the next 2.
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

void AssociationService::SetAssociates(const EditorWorld& world, const std::string& element,
                                       std::vector<std::string> associates) {
  // Reads the names before the next line moves them away.
  table_->associates[world.ElementObject(element)] = world.Elements(associates);
  associates_[element] = std::move(associates);
}

void AssociationService::Reanswer(const EditorWorld& world, const std::string& element) {
  const ActiveFaults& faults = faults_ == nullptr ? NoFaults() : *faults_;
  const standin::HostObject* object = world.ElementObject(element);
  // Starts from the names stored before any fault, so an answer loses nothing for good when faults
  // come and go.
  table_->associates[object] = world.Elements(AnswerOf(faults, element, associates_[element]));
  const QueryOutcome outcome = QueryOutcomeOf(faults, element);
  // The outcome is a single value, so at most one of these four sets keeps the object and the rest
  // drop what an earlier fault left.
  Keep(table_->failingQueries, object, outcome == QueryOutcome::Fails);
  Keep(table_->failingQueriesWithSet, object, outcome == QueryOutcome::FailsWithSet);
  Keep(table_->queriesWithoutSet, object, outcome == QueryOutcome::NoSet);
  Keep(table_->positiveQueries, object, outcome == QueryOutcome::SetPositive);
}

}  // namespace harness
