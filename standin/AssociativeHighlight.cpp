/*
 * Answers association queries from a table shared with whoever filled it. A query resolves the
 * service address to its state, looks the element up in the table's sets to choose the outcome,
 * and builds a new ObjectSet when one is due. Sets written alongside a failure go to the
 * component, whose destructor releases them.
 */
#include "standin/AssociativeHighlight.h"

#include <utility>

#include "QELHresult.h"
#include "standin/HostCore.h"
#include "standin/ObjectSet.h"
#include "standin/internal/HostCall.h"
#include "standin/internal/Making.h"

namespace standin {

AssociativeHighlight* AssociativeHighlight::Make(std::shared_ptr<const AssociationTable> table) {
  return Made(std::make_unique<AssociativeHighlight>(std::move(table)), QelServiceObject,
              ObjectRegistry::NextLabel("QELTerRUVBiDiHighlight"));
}

AssociativeHighlight::~AssociativeHighlight() {
  for (HostObject* set : kept_) {
    ObjectRegistry::ReleaseHostReference(set);
  }
}

}  // namespace standin

QelStatus qelcore_service_associated(void* service, void* element, void** set) {
  return standin::Guarded<QelStatus>(E_FAIL, [&]() -> QelStatus {
    const standin::HostCall call;
    auto* state = standin::StateAs<standin::AssociativeHighlight>(service, QelServiceObject);
    const auto* asked = static_cast<const standin::HostObject*>(element);
    QelStatus status = S_OK;
    // Tested first because both other branches write through `set`.
    if (set == nullptr) {
      status = E_POINTER;
    } else if (state == nullptr) {
      *set = nullptr;
      status = E_FAIL;
    } else {
      *set = nullptr;
      const standin::AssociationTable& table = state->Table();
      // Takes precedence: an element also in failingQueriesWithSet gets E_FAIL and null.
      if (table.failingQueries.count(asked) != 0) {
        status = E_FAIL;
      } else {
        // What a failed query leaves in its out-parameter is the host's: the
        // component holds the one reference.
        const bool keptByHost = table.failingQueriesWithSet.count(asked) != 0;
        // An element only in queriesWithoutSet skips this block, so it gives S_OK with null even
        // if positiveQueries lists it too.
        if (keptByHost || table.queriesWithoutSet.count(asked) == 0) {
          auto found = table.associates.find(asked);
          // An unlisted element gets an empty set, not null.
          standin::ObjectSet* answer = standin::ObjectSet::Make(
              standin::ObjectRegistry::NextLabel("associates(" + standin::Describe(element) + ")"),
              found == table.associates.end() ? std::vector<standin::HostObject*>() : found->second,
              !keptByHost);
          *set = answer == nullptr ? nullptr : answer->Object();
          if (keptByHost) {
            if (answer != nullptr) {
              state->Keep(answer->Object());
            }
            status = E_FAIL;
          } else if (table.positiveQueries.count(asked) != 0) {
            status = S_FALSE;
          }
        }
      }
    }
    if (call.Journaled()) {
      // A null `set` also arrives here, with E_POINTER, hence the check before reading it.
      call.Record(
          service, "GetAssociatedElements", {standin::Describe(element), "&set"},
          standin::StatusText(status) + ", " + standin::Describe(set == nullptr ? nullptr : *set));
    }
    return status;
  });
}
