// The cost floor of a cross-highlight pass: the host calls the command must
// make for a notification, in the command's order, made in a plain loop by a
// bare subscriber that is no command. It receives the notification through
// the same event service, so delivery costs both sides the same.
#pragma once

#include "QELCSO.h"
#include "QELEventSubscriber.h"
#include "QELHighlightSet.h"
#include "QELListPtrQELPathElement.h"
#include "QELNotification.h"

namespace bench {

class BaselineSubscriber : public QELEventSubscriber {
 public:
  // Subscribes to the selection's change notifications; both sets are borrowed.
  BaselineSubscriber(QELCSO* selection, QELHighlightSet* highlight);
  BaselineSubscriber(const BaselineSubscriber&) = delete;
  BaselineSubscriber& operator=(const BaselineSubscriber&) = delete;
  BaselineSubscriber(BaselineSubscriber&&) = delete;
  BaselineSubscriber& operator=(BaselineSubscriber&&) = delete;
  // Unsubscribes and gives back the paths; the highlight stays.
  ~BaselineSubscriber() override;

  void OnSelectionChanged(const char* eventName, void* publisher, QELNotification* notification,
                          void* subscriberData, int flags);

 private:
  QELCSO* selection_;
  QELHighlightSet* highlight_;
  QELListPtrQELPathElement paths_;
  int handle_;
};

}  // namespace bench
