#include "harness/AssociationService.h"

#include <algorithm>
#include <utility>

#include "standin/ComponentRegistry.h"

namespace harness {
namespace {
const char* const ComponentName = "QELTerRUVBiDiHighlight";
}  // namespace

AssociationService::AssociationService() : table_(std::make_shared<standin::AssociationTable>()) {
  standin::ComponentRegistry::Register(ComponentName, [this] {
    standin::MadeComponent made;
    if (AdmitsCreation()) {
      standin::AssociativeHighlight* component = standin::AssociativeHighlight::Make(table_);
      made.object = component == nullptr ? nullptr : component->Object();
      made.positiveStatus = positiveCreations_;
    }
    return made;
  });
}

AssociationService::~AssociationService() { standin::ComponentRegistry::Unregister(ComponentName); }

void AssociationService::SetAssociates(const standin::HostObject* element,
                                       std::vector<standin::HostObject*> associates) {
  unfaulted_.erase(element);
  table_->associates[element] = std::move(associates);
}

void AssociationService::SetAnswerFaults(const standin::HostObject* element,
                                         const AnswerFaults& faults) {
  auto unfaulted = unfaulted_.find(element);
  if (unfaulted == unfaulted_.end()) {
    auto given = table_->associates.find(element);
    unfaulted = unfaulted_
                    .emplace(element, given == table_->associates.end()
                                          ? std::vector<standin::HostObject*>()
                                          : given->second)
                    .first;
  }
  std::vector<standin::HostObject*> answer = unfaulted->second;
  if (faults.allNull) {
    answer.assign(std::max<std::size_t>(answer.size(), 1), nullptr);
  }
  if (faults.nullEntryAt > 0) {
    const auto at = std::min(static_cast<std::size_t>(faults.nullEntryAt - 1), answer.size());
    answer.insert(answer.begin() + static_cast<std::ptrdiff_t>(at), nullptr);
  }
  table_->associates[element] = std::move(answer);
  if (faults.queryFails) {
    table_->failingQueries.insert(element);
  } else {
    table_->failingQueries.erase(element);
  }
  if (faults.noSet) {
    table_->queriesWithoutSet.insert(element);
  } else {
    table_->queriesWithoutSet.erase(element);
  }
  if (faults.positiveStatus) {
    table_->positiveQueries.insert(element);
  } else {
    table_->positiveQueries.erase(element);
  }
}

bool AssociationService::AdmitsCreation() {
  ++creationsThisStep_;
  return failingCreation_ < 0 || (failingCreation_ != 0 && failingCreation_ != creationsThisStep_);
}

}  // namespace harness
