/*
 * Passes callback subscriptions on to EventService with this object as the subscriber, and keeps
 * no list of its own. AddCallback gives back the handle from EventService::Subscribe, and
 * RemoveCallback takes it again together with the publisher. Subscriptions should be removed
 * before the object dies, since the destructor cancels what is left and reports it as a violation.
 * Interface subscriptions answer E_NOTIMPL.
 */
#include "QELEventSubscriber.h"

#include "framework/EventService.h"
#include "framework/ObjectTable.h"
#include "framework/Violations.h"
#include "system/Text.h"

using msvchost::EventService;

QELEventSubscriber::QELEventSubscriber() = default;

QELEventSubscriber::~QELEventSubscriber() {
  // The event service would call into freed memory otherwise.
  if (EventService::UnsubscribeAll(this) > 0) {
    // The label can still be read here because the base destructor, which unregisters the object,
    // runs after this body.
    msvchost::Violations::Report(msvchost::ObjectTable::Label(this),
                                 " destroyed while still subscribed");
  }
}

int QELEventSubscriber::AddCallback(QELBaseUnknown* publisher, const char* eventName,
                                    QELSubscriberMethod method, void* subscriberData) {
  return EventService::Subscribe(this, publisher, eventName, method, subscriberData);
}

HRESULT QELEventSubscriber::RemoveCallback(QELBaseUnknown* publisher, int handle) {
  if (!EventService::Unsubscribe(this, publisher, handle)) {
    // Room for the longest int, "-2147483648", and its terminator: 11 + 1 characters.
    char digits[12];
    msvchost::Violations::Report(msvchost::ObjectTable::Label(this), ".RemoveCallback(",
                                 msvchost::ObjectTable::Label(publisher), ", ",
                                 msvchost::NumberText(handle, digits), ") of no such subscription");
    return E_FAIL;
  }
  return S_OK;
}

// Gives S_OK even when nothing matched; only RemoveCallback treats a missing subscription as an
// error.
HRESULT QELEventSubscriber::RemoveCallbacksOn(QELBaseUnknown* publisher, const char* eventName) {
  EventService::UnsubscribeOn(this, publisher, eventName);
  return S_OK;
}

HRESULT QELEventSubscriber::RemoveSubscriberCallbacks() {
  // Called before destruction, this leaves the destructor nothing to cancel, so no violation is
  // reported.
  EventService::UnsubscribeAll(this);
  return S_OK;
}

// This host keeps its subscriptions in EventService and hands out no manager.
QELCallbackManager* QELEventSubscriber::GetCallbackManager() { return nullptr; }

// Interface subscriptions are not offered by this host.
HRESULT QELEventSubscriber::AddSubscription(const GUID& /*interfaceId*/,
                                            QELBaseUnknown* /*publisher*/) {
  return E_NOTIMPL;
}

HRESULT QELEventSubscriber::AddSubscription(const char* /*interfaceName*/,
                                            QELBaseUnknown* /*publisher*/) {
  return E_NOTIMPL;
}

HRESULT QELEventSubscriber::RemoveSubscriptionsOn(const GUID& /*interfaceId*/,
                                                  QELBaseUnknown* /*publisher*/) {
  return E_NOTIMPL;
}

HRESULT QELEventSubscriber::RemoveSubscriptionsOn(const char* /*interfaceName*/,
                                                  QELBaseUnknown* /*publisher*/) {
  return E_NOTIMPL;
}

HRESULT QELEventSubscriber::RemoveInterfaceSubscriptions(const GUID& /*interfaceId*/) {
  return E_NOTIMPL;
}

HRESULT QELEventSubscriber::RemoveInterfaceSubscriptions(const char* /*interfaceName*/) {
  return E_NOTIMPL;
}
