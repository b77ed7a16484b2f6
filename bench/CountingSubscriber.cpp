/*
 * Subscribes on construction, adds one per notification heard, and unsubscribes on destruction.
 */
#include "CountingSubscriber.h"

namespace bench {

CountingSubscriber::CountingSubscriber(QELBaseUnknown* publisher) : publisher_(publisher) {
  handle_ = AddCallback(publisher, "QELCSOChangeNotification",
                        static_cast<QELSubscriberMethod>(&CountingSubscriber::Hear), nullptr);
}

// The publisher must outlive this object, because the removal goes through the stored pointer and
// the handle from AddCallback.
CountingSubscriber::~CountingSubscriber() { RemoveCallback(publisher_, handle_); }

void CountingSubscriber::Hear(const char* /*eventName*/, void* /*publisher*/,
                              QELNotification* /*notification*/, void* /*subscriberData*/,
                              int /*flags*/) {
  ++heard_;
}

}  // namespace bench
