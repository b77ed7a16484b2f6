// A highlight set that counts insertions per object: an object inserted twice
// leaves after two removals. Insert, Remove and look-up are amortized O(1).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "QELHighlightSet.h"
#include "QELHostApi.h"

namespace standin {

class QEL_HOST_API HighlightSet : public QELHighlightSet {
 public:
  explicit HighlightSet(const std::string& label);
  ~HighlightSet() override;

  void Insert(QELBaseUnknown* object) override;
  void EndInsertions() override;
  void Remove(QELPathElement* path) override;

  // 0 when the object is not highlighted.
  int CountOf(const QELBaseUnknown* object) const;
  // Highlighted objects with their counts, in the order they came in.
  std::vector<std::pair<const QELBaseUnknown*, int>> Entries() const;
  std::size_t Size() const;
  int EndInsertionsCalls() const { return endInsertionsCalls_; }
  // Insertions made since the last EndInsertions.
  int PendingInsertions() const { return pendingInsertions_; }

 private:
  struct Table;
  std::unique_ptr<Table> entries_;
  long long arrivals_ = 0;
  int endInsertionsCalls_ = 0;
  int pendingInsertions_ = 0;
};

}  // namespace standin
