// The event service: subscriptions of subscribers' methods to publishers'
// events, and their delivery.
#pragma once

#include <cstddef>

#include "standin/CoreApi.h"
#include "standin/HostObject.h"

namespace standin {

class QEL_CORE_API EventService {
 public:
  // Calls every method subscribed to the publisher for this event, in
  // subscription order. A subscription made or removed during delivery is
  // not called.
  static void Publish(const void* publisher, const char* eventName, HostObject* notification);

  // While refused, a subscription makes nothing and gives 0.
  static void RefuseSubscriptions(bool refuse);
  // Each Publish delivers to every subscriber `times` times over, one round
  // after another; once until the next Reset.
  static void DeliverEachNotification(int times);
  static std::size_t SubscriptionCount();
  // Drops refusal and repeated delivery; numbers handles from 1 again once no
  // subscription is left.
  static void Reset();
};

}  // namespace standin
