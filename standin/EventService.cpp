/*
 * Keeps subscriptions of methods to publishers' events and delivers notifications to them.
 * Subscribe enters a subscription in three places: the publisher's list, which Publish walks in
 * order, and the maps by handle and by subscriber, which removal uses. Removals go through Erase,
 * which clears the two maps at once but, while a delivery runs, leaves the list entry marked until
 * the outermost Publish ends.
 */
#include "standin/EventService.h"

#include <array>
#include <cstring>
#include <iterator>
#include <list>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "QELHresult.h"
#include "standin/HostCore.h"
#include "standin/ObjectRegistry.h"
#include "standin/Violations.h"
#include "standin/internal/AttachedFramework.h"
#include "standin/internal/EventService.h"
#include "standin/internal/HostCall.h"

namespace standin {
namespace {

using MethodBytes = std::array<unsigned char, SubscriberMethodCapacity>;

struct Subscription {
  int handle;
  void* subscriber;
  std::string eventName;
  MethodBytes method;
  void* subscriberData;
  // Taken out while a delivery is under way: it leaves the list after it.
  bool takenOut = false;
};

using SubscriptionList = std::list<Subscription>;

// Reaches a list entry without a search; list iterators stay valid while other entries come and
// go.
struct Place {
  const void* publisher;
  SubscriptionList::iterator at;
};

// Each publisher's subscriptions in the order they were made, which is
// handle order; where each handle is; each subscriber's handles.
struct EventState {
  bool refuse = false;
  int deliveries = 1;
  int lastHandle = 0;
  // A count and not a flag, as a subscriber may publish again while being called.
  int delivering = 0;
  std::unordered_map<const void*, SubscriptionList> byPublisher;
  std::unordered_map<int, Place> byHandle;
  std::unordered_map<const void*, std::set<int>> bySubscriber;
  // Taken out during a delivery, to leave their lists when it ends.
  std::vector<Place> leaving;
};

EventState& State() {
  static EventState state;
  return state;
}

void Leave(const Place& place) {
  auto list = State().byPublisher.find(place.publisher);
  list->second.erase(place.at);
  if (list->second.empty()) {
    State().byPublisher.erase(list);
  }
}

// Does nothing for an unknown handle. A known one disappears from byHandle and bySubscriber right
// away, so SubscriptionCount and a second removal no longer see it, even in the middle of a
// delivery.
void Erase(int handle) {
  auto found = State().byHandle.find(handle);
  if (found == State().byHandle.end()) {
    return;
  }
  // Copied, because erasing the map entry destroys the original.
  const Place place = found->second;
  State().byHandle.erase(found);
  auto own = State().bySubscriber.find(place.at->subscriber);
  own->second.erase(handle);
  if (own->second.empty()) {
    State().bySubscriber.erase(own);
  }
  // A delivery may be walking this list, standing on this very subscription.
  if (State().delivering > 0) {
    // Erasing the entry now could leave a running loop in Publish with a dead iterator.
    place.at->takenOut = true;
    State().leaving.push_back(place);
  } else {
    Leave(place);
  }
}

// The subscriber's subscriptions that match, taken out; how many.
template <typename Predicate>
int EraseWhere(const void* subscriber, Predicate matches) {
  auto own = State().bySubscriber.find(subscriber);
  if (own == State().bySubscriber.end()) {
    return 0;
  }
  // Collected first and erased after, because Erase changes the very set being walked and deletes
  // it with its last handle.
  std::vector<int> doomed;
  for (int handle : own->second) {
    const Place& place = State().byHandle.at(handle);
    if (matches(*place.at, place.publisher)) {
      doomed.push_back(handle);
    }
  }
  for (int handle : doomed) {
    Erase(handle);
  }
  return static_cast<int>(doomed.size());
}

int Subscribe(void* subscriber, void* publisher, const char* eventName, const void* method,
              void* subscriberData) {
  const QelFramework* framework = AttachedFramework();
  // A result of 0 means that nothing was made; real handles come from a pre-increment and start at
  // 1. A null publisher is accepted as a key like any other.
  if (State().refuse || subscriber == nullptr || eventName == nullptr || method == nullptr ||
      framework == nullptr) {
    return 0;
  }
  Subscription subscription{++State().lastHandle, subscriber, eventName, {}, subscriberData};
  // Copies the method's bytes, as many as the framework says it has; the rest of the array stays
  // zero from the `{}`.
  std::memcpy(subscription.method.data(), method, framework->subscriberMethodSize);
  SubscriptionList& list = State().byPublisher[publisher];
  list.push_back(std::move(subscription));
  State().byHandle.emplace(list.back().handle, Place{publisher, std::prev(list.end())});
  State().bySubscriber[subscriber].insert(list.back().handle);
  return list.back().handle;
}

bool Unsubscribe(const void* subscriber, const void* publisher, int handle) {
  auto found = State().byHandle.find(handle);
  // The handle alone is not enough: subscriber and publisher must both be those it was made with.
  if (found == State().byHandle.end() || found->second.at->subscriber != subscriber ||
      found->second.publisher != publisher) {
    return false;
  }
  Erase(handle);
  return true;
}

}  // namespace

void EventService::Publish(const void* publisher, const char* eventName, HostObject* notification) {
  auto found = State().byPublisher.find(publisher);
  const QelFramework* framework = AttachedFramework();
  if (found == State().byPublisher.end() || eventName == nullptr || framework == nullptr) {
    return;
  }
  // Subscribers may subscribe and unsubscribe while being called: those
  // subscribed since are not called, nor those taken out.
  const int last = State().lastHandle;
  ++State().delivering;
  for (int round = 0; round < State().deliveries; ++round) {
    for (const Subscription& subscription : found->second) {
      // Handles in a list only rise, so the first newer one ends the walk. If the last handle was
      // 3 at the start and a subscriber adds 4, the loop stops at 4.
      if (subscription.handle > last) {
        break;
      }
      if (subscription.takenOut || subscription.eventName != eventName) {
        continue;
      }
      const CallOut callOut;
      framework->deliver(subscription.subscriber, subscription.method.data(), eventName,
                         const_cast<void*>(publisher), notification, subscription.subscriberData,
                         0);
    }
  }
  // Only the outermost Publish clears up. With one Publish inside another the count goes 1, 2, 1,
  // 0; entries taken out inside stay until 0, since the outer loop may still stand on one.
  if (--State().delivering == 0) {
    for (const Place& place : State().leaving) {
      Leave(place);
    }
    State().leaving.clear();
  }
}

void EventService::RefuseSubscriptions(bool refuse) { State().refuse = refuse; }

// The count is read before each round; with 0 nobody is called.
void EventService::DeliverEachNotification(int times) { State().deliveries = times; }

std::size_t EventService::SubscriptionCount() { return State().byHandle.size(); }

void EventService::Reset() {
  State().refuse = false;
  State().deliveries = 1;
  // Numbering restarts only when it cannot clash: a live subscription could share its handle with
  // a new one, and a running Publish would take a new low handle for one made before it began.
  if (State().byHandle.empty() && State().delivering == 0) {
    State().lastHandle = 0;
  }
}

}  // namespace standin

using standin::Describe;
using standin::HostCall;

// A null method is told by the flag and passed on as a null pointer, which Subscribe refuses with
// 0.
int qelcore_add_callback(void* subscriber, void* publisher, const char* eventName,
                         const void* method, int methodIsNull, void* subscriberData) {
  return standin::Guarded(0, [&] {
    const HostCall call;
    const int handle = standin::Subscribe(subscriber, publisher, eventName,
                                          methodIsNull != 0 ? nullptr : method, subscriberData);
    if (call.Journaled()) {
      call.Record(subscriber, "AddCallback",
                  {Describe(publisher), standin::Quote(eventName),
                   methodIsNull != 0 ? "null" : "method", Describe(subscriberData)},
                  std::to_string(handle));
    }
    return handle;
  });
}

QelStatus qelcore_remove_callback(const void* subscriber, const void* publisher, int handle) {
  return standin::Guarded<QelStatus>(E_FAIL, [&]() -> QelStatus {
    const HostCall call;
    QelStatus status = S_OK;
    // A wrong or already removed handle is reported as a violation besides failing.
    if (!standin::Unsubscribe(subscriber, publisher, handle)) {
      standin::Violations::Report(Describe(subscriber) + ".RemoveCallback(" + Describe(publisher) +
                                  ", " + std::to_string(handle) + ") of no such subscription");
      status = E_FAIL;
    }
    if (call.Journaled()) {
      call.Record(subscriber, "RemoveCallback", {Describe(publisher), std::to_string(handle)},
                  standin::StatusText(status));
    }
    return status;
  });
}

QelStatus qelcore_remove_callbacks_on(const void* subscriber, const void* publisher,
                                      const char* eventName) {
  return standin::Guarded<QelStatus>(E_FAIL, [&]() -> QelStatus {
    const HostCall call;
    const int removed = standin::EraseWhere(
        subscriber, [&](const standin::Subscription& subscription, const void* on) {
          // A null event name matches every event of the publisher; it is tested first because a
          // std::string must not be compared with a null pointer.
          return on == publisher && (eventName == nullptr || subscription.eventName == eventName);
        });
    call.Record(subscriber, "RemoveCallbacksOn", {Describe(publisher), standin::Quote(eventName)},
                std::to_string(removed));
    return S_OK;
  });
}

QelStatus qelcore_remove_subscriber_callbacks(const void* subscriber) {
  return standin::Guarded<QelStatus>(E_FAIL, [&]() -> QelStatus {
    const HostCall call;
    const int removed = standin::EraseWhere(
        subscriber,
        [](const standin::Subscription& /*subscription*/, const void* /*on*/) { return true; });
    call.Record(subscriber, "RemoveSubscriberCallbacks", {}, std::to_string(removed));
    return S_OK;
  });
}

void qelcore_subscriber_destroyed(const void* subscriber) {
  standin::Guarded([&] {
    // The event service would call into freed memory otherwise.
    const int removed = standin::EraseWhere(
        subscriber,
        [](const standin::Subscription& /*subscription*/, const void* /*on*/) { return true; });
    // A subscriber that removed its callbacks beforehand has nothing left to erase and draws no
    // report.
    if (removed > 0) {
      standin::Violations::Report(Describe(subscriber) + " destroyed while still subscribed");
    }
  });
}

// Hands out the address of the one shared state as an opaque pointer, the same at each call.
void* qelcore_event_service(void) { return &standin::State(); }
