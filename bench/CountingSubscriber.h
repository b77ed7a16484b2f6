// Subscribers that do nothing but count the change notifications they hear:
// the event service's own cost, with no work behind each call.
#pragma once

#include "QELBaseUnknown.h"
#include "QELEventSubscriber.h"
#include "QELNotification.h"

namespace bench {

class CountingSubscriber : public QELEventSubscriber {
 public:
  // Subscribes to the publisher's QELCSOChangeNotification.
  explicit CountingSubscriber(QELBaseUnknown* publisher);
  CountingSubscriber(const CountingSubscriber&) = delete;
  CountingSubscriber& operator=(const CountingSubscriber&) = delete;
  ~CountingSubscriber() override;

  void Hear(const char* eventName, void* publisher, QELNotification* notification,
            void* subscriberData, int flags);
  long Heard() const { return heard_; }

 private:
  QELBaseUnknown* publisher_;
  int handle_ = 0;
  long heard_ = 0;
};

}  // namespace bench
