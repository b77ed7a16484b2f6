// The event service: subscriptions of subscriber methods to publishers' events.
#pragma once

#include <cstddef>

#include "QELEventSubscriber.h"
#include "QELHostApi.h"

class QELNotification;

class QEL_HOST_API QELCallbackManager {
 public:
  static QELCallbackManager& Instance();

  // The new subscription's handle, never 0 unless subscriptions are refused.
  int Subscribe(QELEventSubscriber* subscriber, QELBaseUnknown* publisher, const char* eventName,
                QELSubscriberMethod method, void* subscriberData);
  // False when the subscriber holds no such subscription on that publisher.
  bool Unsubscribe(const QELEventSubscriber* subscriber, const QELBaseUnknown* publisher,
                   int handle);
  // How many were removed.
  int UnsubscribeOn(const QELEventSubscriber* subscriber, const QELBaseUnknown* publisher,
                    const char* eventName);
  int UnsubscribeAll(const QELEventSubscriber* subscriber);

  // Calls every method subscribed to the publisher for this event, in
  // subscription order. A subscription removed during delivery is not called.
  void Publish(QELBaseUnknown* publisher, const char* eventName, QELNotification* notification);

  // For tests: while refused, Subscribe makes nothing and gives 0.
  void RefuseSubscriptions(bool refuse);
  std::size_t SubscriptionCount() const;
  // Drops refusal; numbers handles from 1 again once no subscription is left.
  void Reset();

 private:
  QELCallbackManager() = default;
};
