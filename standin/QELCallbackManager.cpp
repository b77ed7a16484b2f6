/*
 * Keeps subscriptions of methods to publishers' named events in one process-wide state, and
 * delivers an event by calling the methods that match. A subscription sits in its publisher's
 * list, while two indexes, by handle and by subscriber, lead to it. Subscribe fills all three.
 * Every removal ends in Erase, which clears the indexes at once but leaves the list entry standing
 * while a delivery runs. Publish walks the list, and the outermost delivery erases the entries
 * left behind when it ends.
 */
#include "standin/QELCallbackManager.h"

#include <iterator>
#include <list>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "standin/HostCall.h"

namespace {

// The event name is copied, so the caller's text may go once Subscribe returns. The subscriber and
// its data are borrowed pointers.
struct Subscription {
  int handle;
  QELEventSubscriber* subscriber;
  std::string eventName;
  QELSubscriberMethod method;
  void* subscriberData;
  // Taken out while a delivery is under way: it leaves the list after it.
  bool takenOut = false;
};

using SubscriptionList = std::list<Subscription>;

// A list iterator stays valid while other entries come and go, so a Place can be kept until its
// own entry is erased.
struct Place {
  const QELBaseUnknown* publisher;
  SubscriptionList::iterator at;
};

// Each publisher's subscriptions in the order they were made, which is
// handle order; where each handle is; each subscriber's handles.
struct EventState {
  bool refuse = false;
  // Raised before use, so the first handle is 1 and 0 stays free to mean failure.
  int lastHandle = 0;
  // A depth, not a flag: a called method may publish in turn, and the lists may be trimmed only
  // when the outermost delivery is done.
  int delivering = 0;
  std::unordered_map<const QELBaseUnknown*, SubscriptionList> byPublisher;
  std::unordered_map<int, Place> byHandle;
  std::unordered_map<const QELEventSubscriber*, std::set<int>> bySubscriber;
  // Taken out during a delivery, to leave their lists when it ends.
  std::vector<Place> leaving;
};

EventState& State() {
  static EventState state;
  return state;
}

// Drops the publisher's list along with its last entry. The place must still be in the list, as
// neither lookup nor iterator is checked.
void Leave(const Place& place) {
  auto list = State().byPublisher.find(place.publisher);
  list->second.erase(place.at);
  if (list->second.empty()) {
    State().byPublisher.erase(list);
  }
}

void Erase(int handle) {
  auto found = State().byHandle.find(handle);
  if (found == State().byHandle.end()) {
    return;
  }
  // A copy, because the next line destroys the Place that found refers to.
  const Place place = found->second;
  State().byHandle.erase(found);
  auto own = State().bySubscriber.find(place.at->subscriber);
  own->second.erase(handle);
  if (own->second.empty()) {
    State().bySubscriber.erase(own);
  }
  // A delivery may be walking this list, standing on this very subscription.
  if (State().delivering > 0) {
    place.at->takenOut = true;
    State().leaving.push_back(place);
  } else {
    Leave(place);
  }
}

// The subscriber's subscriptions that match, taken out; how many.
template <typename Predicate>
int EraseWhere(const QELEventSubscriber* subscriber, Predicate matches) {
  auto own = State().bySubscriber.find(subscriber);
  if (own == State().bySubscriber.end()) {
    return 0;
  }
  // Erase alters the set walked here, and drops it with its last handle, so the handles are
  // gathered first.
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

}  // namespace

QELCallbackManager& QELCallbackManager::Instance() {
  static QELCallbackManager manager;
  return manager;
}

int QELCallbackManager::Subscribe(QELEventSubscriber* subscriber, QELBaseUnknown* publisher,
                                  const char* eventName, QELSubscriberMethod method,
                                  void* subscriberData) {
  // The publisher is not checked: null serves as a key like any other.
  if (State().refuse || subscriber == nullptr || eventName == nullptr || method == nullptr) {
    return 0;
  }
  const int handle = ++State().lastHandle;
  SubscriptionList& list = State().byPublisher[publisher];
  list.push_back(Subscription{handle, subscriber, eventName, method, subscriberData});
  State().byHandle.emplace(handle, Place{publisher, std::prev(list.end())});
  State().bySubscriber[subscriber].insert(handle);
  return handle;
}

bool QELCallbackManager::Unsubscribe(const QELEventSubscriber* subscriber,
                                     const QELBaseUnknown* publisher, int handle) {
  auto found = State().byHandle.find(handle);
  // Handle, subscriber and publisher must all agree, so nobody can remove another subscriber's
  // subscription by its number.
  if (found == State().byHandle.end() || found->second.at->subscriber != subscriber ||
      found->second.publisher != publisher) {
    return false;
  }
  Erase(handle);
  return true;
}

int QELCallbackManager::UnsubscribeOn(const QELEventSubscriber* subscriber,
                                      const QELBaseUnknown* publisher, const char* eventName) {
  return EraseWhere(subscriber, [&](const Subscription& subscription, const QELBaseUnknown* on) {
    // A null event name matches every event on that publisher.
    return on == publisher && (eventName == nullptr || subscription.eventName == eventName);
  });
}

int QELCallbackManager::UnsubscribeAll(const QELEventSubscriber* subscriber) {
  return EraseWhere(subscriber, [](const Subscription& /*subscription*/,
                                   const QELBaseUnknown* /*on*/) { return true; });
}

void QELCallbackManager::Publish(QELBaseUnknown* publisher, const char* eventName,
                                 QELNotification* notification) {
  auto found = State().byPublisher.find(publisher);
  if (found == State().byPublisher.end() || eventName == nullptr) {
    return;
  }
  // Subscribers may subscribe and unsubscribe while being called: those
  // subscribed since are not called, nor those taken out.
  const int last = State().lastHandle;
  // From here Erase only marks entries, which keeps the loop's iterator valid. New publishers may
  // rehash the map, but that does not move the list being walked.
  ++State().delivering;
  for (const Subscription& subscription : found->second) {
    if (subscription.handle > last) {
      break;
    }
    if (subscription.takenOut || subscription.eventName != eventName) {
      continue;
    }
    const standin::CallOut callOut;
    (subscription.subscriber->*subscription.method)(eventName, publisher, notification,
                                                    subscription.subscriberData, 0);
  }
  // A nested delivery goes from 2 to 1 and trims nothing, since the outer loop may stand on a
  // marked entry; the outer one goes from 1 to 0 and trims.
  if (--State().delivering == 0) {
    for (const Place& place : State().leaving) {
      Leave(place);
    }
    State().leaving.clear();
  }
}

void QELCallbackManager::RefuseSubscriptions(bool refuse) { State().refuse = refuse; }

// Counts by handle, so entries marked during a delivery are already left out.
std::size_t QELCallbackManager::SubscriptionCount() const { return State().byHandle.size(); }

void QELCallbackManager::Reset() {
  State().refuse = false;
  // Restarting earlier could hand out a number still in use, or one low enough for a running
  // delivery to take as an old subscription.
  if (State().byHandle.empty() && State().delivering == 0) {
    State().lastHandle = 0;
  }
}
