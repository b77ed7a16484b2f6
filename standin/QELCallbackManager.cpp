#include "standin/QELCallbackManager.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "standin/HostCall.h"

namespace {

struct Subscription {
  QELEventSubscriber* subscriber;
  QELBaseUnknown* publisher;
  std::string eventName;
  QELSubscriberMethod method;
  void* subscriberData;
};

struct EventState {
  bool refuse = false;
  int lastHandle = 0;
  std::unordered_map<int, Subscription> byHandle;
  std::unordered_map<const QELBaseUnknown*, std::vector<int>> byPublisher;
};

EventState& State() {
  static EventState state;
  return state;
}

void Erase(int handle) {
  auto found = State().byHandle.find(handle);
  if (found == State().byHandle.end()) {
    return;
  }
  auto& handles = State().byPublisher[found->second.publisher];
  handles.erase(std::find(handles.begin(), handles.end(), handle));
  if (handles.empty()) {
    State().byPublisher.erase(found->second.publisher);
  }
  State().byHandle.erase(found);
}

template <typename Predicate>
int EraseWhere(Predicate matches) {
  std::vector<int> doomed;
  for (const auto& [handle, subscription] : State().byHandle) {
    if (matches(subscription)) {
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
  State().byHandle.emplace(handle,
                           Subscription{subscriber, publisher, eventName, method, subscriberData});
  State().byPublisher[publisher].push_back(handle);
  return handle;
}

bool QELCallbackManager::Unsubscribe(const QELEventSubscriber* subscriber,
                                     const QELBaseUnknown* publisher, int handle) {
  auto found = State().byHandle.find(handle);
  if (found == State().byHandle.end() || found->second.subscriber != subscriber ||
      found->second.publisher != publisher) {
    return false;
  }
  Erase(handle);
  return true;
}

int QELCallbackManager::UnsubscribeOn(const QELEventSubscriber* subscriber,
                                      const QELBaseUnknown* publisher, const char* eventName) {
  return EraseWhere([&](const Subscription& subscription) {
    return subscription.subscriber == subscriber && subscription.publisher == publisher &&
           (eventName == nullptr || subscription.eventName == eventName);
  });
}

int QELCallbackManager::UnsubscribeAll(const QELEventSubscriber* subscriber) {
  return EraseWhere(
      [&](const Subscription& subscription) { return subscription.subscriber == subscriber; });
}

void QELCallbackManager::Publish(QELBaseUnknown* publisher, const char* eventName,
                                 QELNotification* notification) {
  auto found = State().byPublisher.find(publisher);
  if (found == State().byPublisher.end() || eventName == nullptr) {
    return;
  }
  // A copy: subscribers may unsubscribe while being called.
  const std::vector<int> handles = found->second;
  for (int handle : handles) {
    auto subscription = State().byHandle.find(handle);
    if (subscription == State().byHandle.end() || subscription->second.eventName != eventName) {
      continue;
    }
    const Subscription target = subscription->second;
    const standin::CallOut callOut;
    (target.subscriber->*target.method)(eventName, publisher, notification, target.subscriberData,
                                        0);
  }
}

void QELCallbackManager::RefuseSubscriptions(bool refuse) { State().refuse = refuse; }

std::size_t QELCallbackManager::SubscriptionCount() const { return State().byHandle.size(); }

std::size_t QELCallbackManager::SubscriptionCountOf(const QELEventSubscriber* subscriber) const {
  return static_cast<std::size_t>(
      std::count_if(State().byHandle.begin(), State().byHandle.end(),
                    [&](const auto& entry) { return entry.second.subscriber == subscriber; }));
}

void QELCallbackManager::Reset() {
  State().refuse = false;
  if (State().byHandle.empty()) {
    State().lastHandle = 0;
  }
}
