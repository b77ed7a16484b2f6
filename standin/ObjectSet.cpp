/*
 * Makes sets of borrowed objects and answers size and entry queries on them through C functions.
 * Both queries find the state by address and kind, so anything but a live set counts as empty, and
 * an exception becomes the fallback result, 0 or null.
 */
#include "standin/ObjectSet.h"

#include <memory>
#include <utility>

#include "standin/HostCore.h"
#include "standin/Violations.h"
#include "standin/internal/HostCall.h"
#include "standin/internal/Making.h"

namespace standin {

ObjectSet* ObjectSet::Make(const std::string& label, std::vector<HostObject*> entries,
                           bool handedOver) {
  // The registry owns the state once adopted; if no object can be made, the state is freed here.
  return Made(std::make_unique<ObjectSet>(std::move(entries)), QelAnswerSetObject, label,
              handedOver);
}

}  // namespace standin

using standin::HostCall;
using standin::ObjectSet;

int qelcore_answer_set_size(const void* set) {
  return standin::Guarded(0, [&] {
    const HostCall call;
    const auto* state = standin::StateAs<ObjectSet>(set, QelAnswerSetObject);
    const int size = state == nullptr ? 0 : static_cast<int>(state->Entries().size());
    if (call.Journaled()) {
      call.Record(set, "GetSize", {}, std::to_string(size));
    }
    return size;
  });
}

void* qelcore_answer_set_entry(const void* set, int position) {
  return standin::Guarded<void*>(nullptr, [&]() -> void* {
    const HostCall call;
    const auto* state = standin::StateAs<ObjectSet>(set, QelAnswerSetObject);
    const int size = state == nullptr ? 0 : static_cast<int>(state->Entries().size());
    standin::HostObject* entry = nullptr;
    // A null state gives size 0, so no position gets through to dereference it.
    if (position >= 0 && position < size) {
      entry = state->Entries()[static_cast<std::size_t>(position)];
    } else {
      // With 3 entries, position 3 is reported as outside 0..2; an empty set gives 0..-1.
      standin::Violations::Report(standin::Describe(set) + "[" + std::to_string(position) +
                                  "] outside 0.." + std::to_string(size - 1));
    }
    if (call.Journaled()) {
      call.Record(set, "operator[]", {std::to_string(position)}, standin::Describe(entry));
    }
    return entry;
  });
}
