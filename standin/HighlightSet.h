// A highlight set that counts insertions per object: an object inserted twice
// leaves after two removals. Insert, Remove and look-up are amortized O(1).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "standin/CoreApi.h"
#include "standin/HostObject.h"

namespace standin {

class QEL_CORE_API HighlightSet : public StandInObject {
 public:
  // The host holds its one reference; null when it cannot be made.
  static HighlightSet* Make(const std::string& label);
  HighlightSet();
  ~HighlightSet() override;

  // What QELHighlightSet's operations do; reported when they are misused.
  void Insert(const HostObject* object);
  void EndInsertions();
  // The path's object goes; a path that leads to nothing highlighted is reported.
  void Remove(const HostObject* path);

  // 0 when the object is not highlighted.
  int CountOf(const HostObject* object) const;
  // Highlighted objects with their counts, in the order they came in.
  std::vector<std::pair<HostObject*, int>> Entries() const;
  std::size_t Size() const;
  // Insertions made since the last EndInsertions.
  int PendingInsertions() const { return pendingInsertions_; }

 private:
  struct Table;
  std::unique_ptr<Table> entries_;
  long long arrivals_ = 0;
  int pendingInsertions_ = 0;
};

}  // namespace standin
