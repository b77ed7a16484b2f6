// The event service behind QELEventSubscriber: subscribed member functions,
// called through the member pointers AddCallback received.
#pragma once

#include "QELEventSubscriber.h"
#include "QELHostApi.h"

namespace msvchost {

class QEL_HOST_API EventService {
 public:
  // A new subscription's handle, from 1 on; 0 while subscriptions are refused.
  static int Subscribe(QELEventSubscriber* subscriber, QELBaseUnknown* publisher,
                       const char* eventName, QELSubscriberMethod method, void* subscriberData);
  static bool Unsubscribe(const QELEventSubscriber* subscriber, const QELBaseUnknown* publisher,
                          int handle);
  // How many subscriptions of the subscriber there were.
  static int UnsubscribeAll(const QELEventSubscriber* subscriber);
  static int UnsubscribeOn(const QELEventSubscriber* subscriber, const QELBaseUnknown* publisher,
                           const char* eventName);

  // Calls each method subscribed to this publisher's event, in subscription
  // order; one removed meanwhile is not called.
  static void Publish(QELBaseUnknown* publisher, const char* eventName,
                      QELNotification* notification);

  static void RefuseSubscriptions(bool refuse);
  static int SubscriptionCount();
};

}  // namespace msvchost
