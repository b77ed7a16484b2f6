#include "CountingSubscriber.h"

namespace bench {

CountingSubscriber::CountingSubscriber(QELBaseUnknown* publisher) : publisher_(publisher) {
  handle_ = AddCallback(publisher, "QELCSOChangeNotification",
                        static_cast<QELSubscriberMethod>(&CountingSubscriber::Hear), nullptr);
}

CountingSubscriber::~CountingSubscriber() { RemoveCallback(publisher_, handle_); }

void CountingSubscriber::Hear(const char* /*eventName*/, void* /*publisher*/,
                              QELNotification* /*notification*/, void* /*subscriberData*/,
                              int /*flags*/) {
  ++heard_;
}

Subscribers Subscribe(QELBaseUnknown* publisher, int count) {
  Subscribers subscribers;
  for (int index = 0; index < count; ++index) {
    subscribers.emplace_back(new CountingSubscriber(publisher),
                             [](CountingSubscriber* subscriber) { subscriber->Release(); });
  }
  return subscribers;
}

}  // namespace bench
