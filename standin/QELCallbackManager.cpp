#include "standin/QELCallbackManager.h"

#include <algorithm>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "standin/HostCall.h"

namespace {

struct Subscription {
  int handle;
  bool live;
  QELEventSubscriber* subscriber;
  std::string eventName;
  QELSubscriberMethod method;
  void* subscriberData;
};

// A publisher's subscriptions in handle order, which is subscription order:
// delivery walks them in place. One taken out stays, not live, until half
// are, so that taking many out costs no more than they are.
struct PublisherSubscriptions {
  std::vector<Subscription> inOrder;
  std::size_t takenOut = 0;
};

struct EventState {
  bool refuse = false;
  int lastHandle = 0;
  // Deliveries under way: until they end, no list is compacted under them.
  int delivering = 0;
  std::unordered_map<int, const QELBaseUnknown*> publisherOf;
  std::unordered_map<const QELBaseUnknown*, PublisherSubscriptions> byPublisher;
  std::unordered_map<const QELEventSubscriber*, std::set<int>> bySubscriber;
};

EventState& State() {
  static EventState state;
  return state;
}

// The live subscription with this handle, or null.
Subscription* Find(int handle) {
  auto publisher = State().publisherOf.find(handle);
  if (publisher == State().publisherOf.end()) {
    return nullptr;
  }
  std::vector<Subscription>& inOrder = State().byPublisher.at(publisher->second).inOrder;
  auto found = std::lower_bound(
      inOrder.begin(), inOrder.end(), handle,
      [](const Subscription& subscription, int wanted) { return subscription.handle < wanted; });
  return found == inOrder.end() || found->handle != handle || !found->live ? nullptr : &*found;
}

void CompactIfWorthIt(const QELBaseUnknown* publisher) {
  auto found = State().byPublisher.find(publisher);
  if (State().delivering > 0 || found == State().byPublisher.end() ||
      found->second.takenOut * 2 <= found->second.inOrder.size()) {
    return;
  }
  std::vector<Subscription>& inOrder = found->second.inOrder;
  inOrder.erase(std::remove_if(inOrder.begin(), inOrder.end(),
                               [](const Subscription& subscription) { return !subscription.live; }),
                inOrder.end());
  found->second.takenOut = 0;
  if (inOrder.empty()) {
    State().byPublisher.erase(found);
  }
}

void Erase(int handle) {
  Subscription* subscription = Find(handle);
  if (subscription == nullptr) {
    return;
  }
  const QELBaseUnknown* publisher = State().publisherOf.at(handle);
  subscription->live = false;
  ++State().byPublisher.at(publisher).takenOut;
  auto own = State().bySubscriber.find(subscription->subscriber);
  own->second.erase(handle);
  if (own->second.empty()) {
    State().bySubscriber.erase(own);
  }
  State().publisherOf.erase(handle);
  CompactIfWorthIt(publisher);
}

// The subscriber's subscriptions that match, taken out; how many.
template <typename Predicate>
int EraseWhere(const QELEventSubscriber* subscriber, Predicate matches) {
  auto own = State().bySubscriber.find(subscriber);
  if (own == State().bySubscriber.end()) {
    return 0;
  }
  std::vector<int> doomed;
  for (int handle : own->second) {
    if (matches(*Find(handle), State().publisherOf.at(handle))) {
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
  if (State().refuse || subscriber == nullptr || eventName == nullptr || method == nullptr) {
    return 0;
  }
  const int handle = ++State().lastHandle;
  State().byPublisher[publisher].inOrder.push_back(
      Subscription{handle, true, subscriber, eventName, method, subscriberData});
  State().publisherOf.emplace(handle, publisher);
  State().bySubscriber[subscriber].insert(handle);
  return handle;
}

bool QELCallbackManager::Unsubscribe(const QELEventSubscriber* subscriber,
                                     const QELBaseUnknown* publisher, int handle) {
  const Subscription* found = Find(handle);
  if (found == nullptr || found->subscriber != subscriber ||
      State().publisherOf.at(handle) != publisher) {
    return false;
  }
  Erase(handle);
  return true;
}

int QELCallbackManager::UnsubscribeOn(const QELEventSubscriber* subscriber,
                                      const QELBaseUnknown* publisher, const char* eventName) {
  return EraseWhere(subscriber, [&](const Subscription& subscription, const QELBaseUnknown* on) {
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
  PublisherSubscriptions& subscriptions = found->second;
  const std::size_t count = subscriptions.inOrder.size();
  ++State().delivering;
  for (std::size_t index = 0; index < count; ++index) {
    const Subscription& subscription = subscriptions.inOrder[index];
    if (!subscription.live || subscription.eventName != eventName) {
      continue;
    }
    QELEventSubscriber* subscriber = subscription.subscriber;
    const QELSubscriberMethod method = subscription.method;
    void* data = subscription.subscriberData;
    const standin::CallOut callOut;
    (subscriber->*method)(eventName, publisher, notification, data, 0);
  }
  --State().delivering;
  CompactIfWorthIt(publisher);
}

void QELCallbackManager::RefuseSubscriptions(bool refuse) { State().refuse = refuse; }

std::size_t QELCallbackManager::SubscriptionCount() const { return State().publisherOf.size(); }

std::size_t QELCallbackManager::SubscriptionCountOf(const QELEventSubscriber* subscriber) const {
  auto own = State().bySubscriber.find(subscriber);
  return own == State().bySubscriber.end() ? 0 : own->second.size();
}

void QELCallbackManager::Reset() {
  State().refuse = false;
  if (State().publisherOf.empty() && State().delivering == 0) {
    State().lastHandle = 0;
    State().byPublisher.clear();
  }
}
