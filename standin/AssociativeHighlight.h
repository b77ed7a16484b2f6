// The associative-highlight component: answers which objects belong with an
// object from an association table that the test or host program fills.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "QELHostApi.h"
#include "QELIRUVAssociativeHighlight.h"

namespace standin {

struct QEL_HOST_API AssociationTable {
  // Associates of each object, in order; entries may be null. An object
  // that is not listed has none.
  std::unordered_map<const QELBaseUnknown*, std::vector<QELBaseUnknown*>> associates;
  // Queries for these objects fail.
  std::unordered_set<const QELBaseUnknown*> failingQueries;
  // Queries for these objects succeed but hand back no set.
  std::unordered_set<const QELBaseUnknown*> queriesWithoutSet;
};

class QEL_HOST_API AssociativeHighlight : public QELIRUVAssociativeHighlight {
 public:
  explicit AssociativeHighlight(std::shared_ptr<const AssociationTable> table);

  HRESULT QueryInterface(const GUID& interfaceId, void** object) override;
  using QELIRUVAssociativeHighlight::QueryInterface;
  HRESULT GetAssociatedElements(QELBaseUnknown* element, QELSO** associated) override;

  // Registers the component under "QELTerRUVBiDiHighlight", answering from `table`.
  static void Register(std::shared_ptr<const AssociationTable> table);

 private:
  std::shared_ptr<const AssociationTable> table_;
};

}  // namespace standin
