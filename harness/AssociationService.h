// The associative-highlight service of every run: the stand-in's component,
// made under its name through the component registry, answering from a table
// of associates. The service's faults all go through here: which component
// creations fail, and what the answer for an element is instead of its
// associates.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "standin/AssociativeHighlight.h"

namespace harness {

// How the answer for one element differs from its associates.
struct AnswerFaults {
  bool queryFails = false;
  bool noSet = false;
  // As many null entries as associates, and at least one.
  bool allNull = false;
  // A null entry at this position, from 1; 0 for none.
  int nullEntryAt = 0;
  // The query succeeds with S_FALSE, a positive status.
  bool positiveStatus = false;
};

class AssociationService {
 public:
  // Registers the component; the registration ends with the service.
  AssociationService();
  AssociationService(const AssociationService&) = delete;
  AssociationService& operator=(const AssociationService&) = delete;
  ~AssociationService();

  // What the service answers from: associates and failing queries by element.
  standin::AssociationTable& Table() const { return *table_; }

  // The answer for `element` while none of its faults is active.
  void SetAssociates(const standin::HostObject* element,
                     std::vector<standin::HostObject*> associates);
  void SetAnswerFaults(const standin::HostObject* element, const AnswerFaults& faults);

  // Creations fail: every one (0) or the n-th of each step; -1 for none.
  void FailCreations(int nth) { failingCreation_ = nth; }
  // Creations that succeed answer S_FALSE, a positive status, instead of S_OK.
  void AnswerCreationsPositively(bool positive) { positiveCreations_ = positive; }
  // Creations of a step count from 1 again.
  void StartStep() { creationsThisStep_ = 0; }

 private:
  bool AdmitsCreation();

  std::shared_ptr<standin::AssociationTable> table_;
  // The associates of each element whose answer a fault changes.
  std::unordered_map<const standin::HostObject*, std::vector<standin::HostObject*>> unfaulted_;
  int failingCreation_ = -1;
  bool positiveCreations_ = false;
  int creationsThisStep_ = 0;
};

}  // namespace harness
