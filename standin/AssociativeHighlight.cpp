#include "standin/AssociativeHighlight.h"

#include <cstring>
#include <utility>

#include "IID_QELIRUVAssociativeHighlight.h"
#include "standin/ComponentRegistry.h"
#include "standin/HostCall.h"
#include "standin/ObjectRegistry.h"
#include "standin/ObjectSet.h"

namespace standin {

AssociativeHighlight::AssociativeHighlight(std::shared_ptr<const AssociationTable> table)
    : table_(std::move(table)) {
  ObjectRegistry::SetLabel(this, ObjectRegistry::NextLabel("QELTerRUVBiDiHighlight"));
}

HRESULT AssociativeHighlight::QueryInterface(const GUID& interfaceId, void** object) {
  const HostCall call;
  if (object == nullptr) {
    return E_POINTER;
  }
  *object = nullptr;
  HRESULT status = E_NOINTERFACE;
  if (std::memcmp(&interfaceId, &IID_QELIRUVAssociativeHighlight, sizeof interfaceId) == 0) {
    *object = static_cast<QELIRUVAssociativeHighlight*>(this);
    AddRef();
    status = S_OK;
  }
  call.Record(this, "QueryInterface", {"iid"}, StatusText(status));
  return status;
}

HRESULT AssociativeHighlight::GetAssociatedElements(QELBaseUnknown* element, QELSO** associated) {
  const HostCall call;
  HRESULT status = S_OK;
  if (associated == nullptr) {
    status = E_POINTER;
  } else {
    *associated = nullptr;
    if (table_->failingQueries.count(element) != 0) {
      status = E_FAIL;
    } else if (table_->queriesWithoutSet.count(element) == 0) {
      auto found = table_->associates.find(element);
      *associated = new ObjectSet(
          ObjectRegistry::NextLabel("associates(" + Describe(element) + ")"),
          found == table_->associates.end() ? std::vector<QELBaseUnknown*>() : found->second);
    }
  }
  if (call.Journaled()) {
    call.Record(
        this, "GetAssociatedElements", {Describe(element), "&set"},
        StatusText(status) + ", " + Describe(associated == nullptr ? nullptr : *associated));
  }
  return status;
}

void AssociativeHighlight::Register(std::shared_ptr<const AssociationTable> table) {
  ComponentRegistry::Register("QELTerRUVBiDiHighlight", [table]() -> QELBaseUnknown* {
    return new AssociativeHighlight(table);
  });
}

}  // namespace standin
