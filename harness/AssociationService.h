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
#include "harness/EditorWorld.h"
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

  // The associates of `element` of `world`, by name, which its answer is
  // made from.
  void SetAssociates(const EditorWorld& world, const std::string& element,
                     std::vector<std::string> associates);

  // The faults its creations and answers follow from now on, until
  // FollowFaults(nullptr); they must outlive that.
  void FollowFaults(const ActiveFaults* faults) { faults_ = faults; }
  // Answers for `element` of `world` as the faults now say; what the
  // answer names, `world` gives the objects of.
  void Reanswer(const EditorWorld& world, const std::string& element);
  // Creations of a step count from 1 again.
  void StartStep() { creationsThisStep_ = 0; }

 private:
  std::shared_ptr<standin::AssociationTable> table_;
  // The associates of each element, by name, before the faults change its answer.
  std::unordered_map<std::string, std::vector<std::string>> associates_;
  const ActiveFaults* faults_ = nullptr;
  int creationsThisStep_ = 0;
};

}  // namespace harness
