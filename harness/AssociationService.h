// The associative-highlight service of every run: the stand-in's component,
// made under its name through the component registry, answering from a table
// of associates. What the faults make of its creations and answers is
// harness/ServiceAnswer's, which the reference model predicts from too.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "harness/ActiveFaults.h"
#include "standin/AssociativeHighlight.h"

namespace harness {

class AssociationService {
 public:
  // Registers the component; the registration ends with the service.
  AssociationService();
  AssociationService(const AssociationService&) = delete;
  AssociationService& operator=(const AssociationService&) = delete;
  ~AssociationService();

  // What the service answers from: associates and failing queries by element.
  standin::AssociationTable& Table() const { return *table_; }

  // The associates of `element`, which its answer is made from.
  void SetAssociates(const standin::HostObject* element,
                     std::vector<standin::HostObject*> associates);

  // The faults its creations and answers follow from now on, until
  // FollowFaults(nullptr); they must outlive that.
  void FollowFaults(const ActiveFaults* faults) { faults_ = faults; }
  // Answers for `element`, called `name`, as the faults now say.
  void Reanswer(const standin::HostObject* element, const std::string& name);
  // Creations of a step count from 1 again.
  void StartStep() { creationsThisStep_ = 0; }

 private:
  std::shared_ptr<standin::AssociationTable> table_;
  // The associates of each element, before the faults change its answer.
  std::unordered_map<const standin::HostObject*, std::vector<standin::HostObject*>> associates_;
  const ActiveFaults* faults_ = nullptr;
  int creationsThisStep_ = 0;
};

}  // namespace harness
