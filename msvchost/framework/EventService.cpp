/*
 * Holds one module-wide table of subscriptions and calls the matching ones when an event is
 * published. Subscribe appends an entry with a handle higher than those before it, and removal
 * closes the gap by shifting, so the table stays sorted by handle. Publish relies on that order to
 * resume after each callback. The state is plain globals without a lock, so calls must not overlap
 * between threads.
 */
#include "framework/EventService.h"

#include "system/Text.h"

namespace msvchost {
namespace {

struct Subscription {
  QELEventSubscriber* subscriber;
  QELBaseUnknown* publisher;
  // The entry's own copy, freed by RemoveAt; growing the table hands the pointer on without
  // copying the text.
  char* eventName;
  QELSubscriberMethod method;
  void* subscriberData;
  int handle;
};

Subscription* Subscriptions = nullptr;
int Count = 0;
int Capacity = 0;
int LastHandle = 0;
bool Refusing = false;

void RemoveAt(int at) {
  delete[] Subscriptions[at].eventName;
  for (int next = at + 1; next < Count; ++next) {
    Subscriptions[next - 1] = Subscriptions[next];
  }
  --Count;
}

bool Matches(const Subscription& subscription, const QELEventSubscriber* subscriber,
             const QELBaseUnknown* publisher) {
  return subscription.subscriber == subscriber && subscription.publisher == publisher;
}

}  // namespace

int EventService::Subscribe(QELEventSubscriber* subscriber, QELBaseUnknown* publisher,
                            const char* eventName, QELSubscriberMethod method,
                            void* subscriberData) {
  if (Refusing || method == nullptr) {
    return 0;
  }
  if (Count == Capacity) {
    const int capacity = Capacity == 0 ? 16 : 2 * Capacity;
    auto* grown = new Subscription[static_cast<unsigned>(capacity)];
    for (int at = 0; at < Count; ++at) {
      grown[at] = Subscriptions[at];
    }
    delete[] Subscriptions;
    Subscriptions = grown;
    Capacity = capacity;
  }
  // LastHandle is raised before use, so the first handle is 1 and 0 stays free to mean a refusal.
  Subscriptions[Count++] = Subscription{subscriber, publisher,      CopyText(eventName),
                                        method,     subscriberData, ++LastHandle};
  return LastHandle;
}

bool EventService::Unsubscribe(const QELEventSubscriber* subscriber,
                               const QELBaseUnknown* publisher, int handle) {
  for (int at = 0; at < Count; ++at) {
    if (Matches(Subscriptions[at], subscriber, publisher) && Subscriptions[at].handle == handle) {
      RemoveAt(at);
      return true;
    }
  }
  return false;
}

int EventService::UnsubscribeAll(const QELEventSubscriber* subscriber) {
  int removed = 0;
  // Backwards, because RemoveAt shifts later entries down: after removing index 2, the old 3 sits
  // there but has already been examined.
  for (int at = Count - 1; at >= 0; --at) {
    if (Subscriptions[at].subscriber == subscriber) {
      RemoveAt(at);
      ++removed;
    }
  }
  return removed;
}

int EventService::UnsubscribeOn(const QELEventSubscriber* subscriber,
                                const QELBaseUnknown* publisher, const char* eventName) {
  int removed = 0;
  for (int at = Count - 1; at >= 0; --at) {
    if (Matches(Subscriptions[at], subscriber, publisher) &&
        SameText(Subscriptions[at].eventName, eventName)) {
      RemoveAt(at);
      ++removed;
    }
  }
  return removed;
}

void EventService::Publish(QELBaseUnknown* publisher, const char* eventName,
                           QELNotification* notification) {
  // By handle, since a callback may remove subscriptions; handles only grow.
  int nextHandle = 0;
  // With handles 1, 2 and 3, if the first callback removes 2, the next search finds 3. A matching
  // subscription made by a callback gets a higher handle and is called in this same round.
  for (;;) {
    const Subscription* found = nullptr;
    for (int at = 0; at < Count; ++at) {
      const Subscription& candidate = Subscriptions[at];
      if (candidate.handle > nextHandle && candidate.publisher == publisher &&
          SameText(candidate.eventName, eventName)) {
        found = &candidate;
        break;
      }
    }
    if (found == nullptr) {
      return;
    }
    nextHandle = found->handle;
    // A copy, since the callback may shift or reallocate the table that `found` points into.
    const Subscription call = *found;
    (call.subscriber->*call.method)(eventName, publisher, notification, call.subscriberData, 0);
  }
}

void EventService::RefuseSubscriptions(bool refuse) { Refusing = refuse; }

int EventService::SubscriptionCount() { return Count; }

}  // namespace msvchost
