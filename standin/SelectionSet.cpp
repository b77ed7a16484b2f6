/*
 * Holds selected objects as borrowed pointers and tells subscribers after each change; two free
 * functions read a selection through an untyped pointer. The changing methods alter the elements
 * first and then call Publish, so a subscriber that reads the selection sees the new contents. The
 * readers treat a pointer that yields no state as an empty selection.
 */
#include "standin/SelectionSet.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "standin/EventService.h"
#include "standin/HostCore.h"
#include "standin/Violations.h"
#include "standin/internal/HostCall.h"
#include "standin/internal/Making.h"

namespace standin {

SelectionSet* SelectionSet::Make(const std::string& label) {
  return Made(std::make_unique<SelectionSet>(), QelSelectionObject, label);
}

void SelectionSet::Replace(std::vector<HostObject*> elements) {
  elements_ = std::move(elements);
  Publish();
}

void SelectionSet::Add(HostObject* element) {
  elements_.push_back(element);
  Publish();
}

void SelectionSet::Remove(const HostObject* element) {
  // std::remove moves the kept elements forward in order and erase cuts the tail: A, B, A without
  // A leaves B. Subscribers are told even if nothing matched.
  elements_.erase(std::remove(elements_.begin(), elements_.end(), element), elements_.end());
  Publish();
}

void SelectionSet::Clear() {
  elements_.clear();
  Publish();
}

void SelectionSet::Publish() {
  // The host's own calls stay out of the journal; the subscribers' do not.
  const HostCall quiet;
  HostObject* notification = MakeChangeNotification(ObjectRegistry::NextLabel("notification"));
  // Goes out even when no notification could be made, so subscribers can be handed null.
  EventService::Publish(Object(), "QELCSOChangeNotification", notification);
  if (notification != nullptr) {
    // Released only after every subscriber has been called, since this is the reference the host
    // holds on it.
    ObjectRegistry::ReleaseHostReference(notification);
  }
}

HostObject* MakeChangeNotification(const std::string& label) {
  return MadeWithoutState(QelChangeNotificationObject, label);
}

}  // namespace standin

using standin::HostCall;
using standin::SelectionSet;

int qelcore_selection_size(const void* selection) {
  return standin::Guarded(0, [&] {
    const HostCall call;
    const auto* state = standin::StateAs<SelectionSet>(selection, QelSelectionObject);
    const int size = state == nullptr ? 0 : static_cast<int>(state->Elements().size());
    if (call.Journaled()) {
      call.Record(selection, "GetSize", {}, std::to_string(size));
    }
    return size;
  });
}

void* qelcore_selection_element(const void* selection, int position) {
  return standin::Guarded<void*>(nullptr, [&]() -> void* {
    const HostCall call;
    const auto* state = standin::StateAs<SelectionSet>(selection, QelSelectionObject);
    const int size = state == nullptr ? 0 : static_cast<int>(state->Elements().size());
    standin::HostObject* element = nullptr;
    // With 3 elements, positions 1 to 3 read indexes 0 to 2, and 4 is reported and gives null. In
    // an empty selection every position is outside.
    if (position >= 1 && position <= size) {
      element = state->Elements()[static_cast<std::size_t>(position - 1)];
    } else {
      standin::Violations::Report(standin::Describe(selection) + ".GetElement(" +
                                  std::to_string(position) + ") outside 1.." +
                                  std::to_string(size));
    }
    if (call.Journaled()) {
      call.Record(selection, "GetElement", {std::to_string(position)}, standin::Describe(element));
    }
    return element;
  });
}
