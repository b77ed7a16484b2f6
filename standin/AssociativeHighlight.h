// The associative-highlight component: answers which objects belong with an
// object from an association table that the test or host program fills.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "standin/CoreApi.h"
#include "standin/HostObject.h"

namespace standin {

struct QEL_CORE_API AssociationTable {
  // Associates of each object, in order; entries may be null. An object
  // that is not listed has none.
  std::unordered_map<const HostObject*, std::vector<HostObject*>> associates;
  // Queries for these objects fail.
  std::unordered_set<const HostObject*> failingQueries;
  // Queries for these objects succeed but hand back no set.
  std::unordered_set<const HostObject*> queriesWithoutSet;
  // Queries for these objects succeed with S_FALSE, a success all the same.
  std::unordered_set<const HostObject*> positiveQueries;
  // Queries for these objects fail and still write a set, one the component
  // keeps: the caller is given no reference to it.
  std::unordered_set<const HostObject*> failingQueriesWithSet;
};

class QEL_CORE_API AssociativeHighlight : public StandInObject {
 public:
  // A new component answering from `table`; the host holds its one reference
  // until the creation hands it over. Null when it cannot be made.
  static AssociativeHighlight* Make(std::shared_ptr<const AssociationTable> table);
  explicit AssociativeHighlight(std::shared_ptr<const AssociationTable> table)
      : table_(std::move(table)) {}

  // Gives back the sets it kept.
  ~AssociativeHighlight() override;

  const AssociationTable& Table() const { return *table_; }
  // A set the component keeps its own reference on, until it goes.
  void Keep(HostObject* set) { kept_.push_back(set); }

 private:
  std::shared_ptr<const AssociationTable> table_;
  std::vector<HostObject*> kept_;
};

}  // namespace standin
