/*
 * Gives an object its side of event subscription by passing itself as the owner to the shared
 * callback manager, so it can take out only its own subscriptions. Adding and removing callbacks
 * is journaled with the outcome, and removing one that does not exist is also reported as a
 * violation. Destruction takes out whatever is left. The interface-based calls answer E_NOTIMPL
 * and never reach the manager.
 */
#include "QELEventSubscriber.h"

#include <string>

#include "standin/HostCall.h"
#include "standin/ObjectRegistry.h"
#include "standin/QELCallbackManager.h"
#include "standin/Violations.h"
#include "standin/internal/MetaClassRegistry.h"

using standin::Describe;
using standin::HostCall;

QELEventSubscriber::QELEventSubscriber() = default;

QELEventSubscriber::~QELEventSubscriber() {
  // The event service would call into freed memory otherwise.
  if (QELCallbackManager::Instance().UnsubscribeAll(this) > 0) {
    standin::Violations::Report(Describe(this) + " destroyed while still subscribed");
  }
}

const char* QELEventSubscriber::ClassName() {
  return standin::JournaledClassName("QELEventSubscriber");
}

QELMetaClass* QELEventSubscriber::MetaObject() {
  return standin::JournaledMetaObject("QELEventSubscriber", &QELBaseUnknown::MetaObject,
                                      sizeof(QELEventSubscriber));
}

int QELEventSubscriber::AddCallback(QELBaseUnknown* publisher, const char* eventName,
                                    QELSubscriberMethod method, void* subscriberData) {
  const HostCall call;
  // A handle of 0 means nothing was subscribed, because of a null argument or refusal. It is
  // journaled and returned, not reported as a violation.
  const int handle =
      QELCallbackManager::Instance().Subscribe(this, publisher, eventName, method, subscriberData);
  if (call.Journaled()) {
    call.Record(this, "AddCallback",
                {Describe(publisher), standin::Quote(eventName),
                 method == nullptr ? "null" : "method", Describe(subscriberData)},
                std::to_string(handle));
  }
  return handle;
}

HRESULT QELEventSubscriber::RemoveCallback(QELBaseUnknown* publisher, int handle) {
  const HostCall call;
  HRESULT status = S_OK;
  // The publisher must be the one given to AddCallback: handle 3 made on one publisher and removed
  // on another fails, and the subscription stays.
  if (!QELCallbackManager::Instance().Unsubscribe(this, publisher, handle)) {
    standin::Violations::Report(Describe(this) + ".RemoveCallback(" + Describe(publisher) + ", " +
                                std::to_string(handle) + ") of no such subscription");
    status = E_FAIL;
  }
  if (call.Journaled()) {
    call.Record(this, "RemoveCallback", {Describe(publisher), std::to_string(handle)},
                standin::StatusText(status));
  }
  return status;
}

HRESULT QELEventSubscriber::RemoveCallbacksOn(QELBaseUnknown* publisher, const char* eventName) {
  const HostCall call;
  // A null event name takes out all of this subscriber's callbacks on the publisher. Finding none
  // is still S_OK and no violation, unlike RemoveCallback; only the journal shows the count.
  const int removed = QELCallbackManager::Instance().UnsubscribeOn(this, publisher, eventName);
  call.Record(this, "RemoveCallbacksOn", {Describe(publisher), standin::Quote(eventName)},
              std::to_string(removed));
  return S_OK;
}

HRESULT QELEventSubscriber::RemoveSubscriberCallbacks() {
  const HostCall call;
  const int removed = QELCallbackManager::Instance().UnsubscribeAll(this);
  call.Record(this, "RemoveSubscriberCallbacks", {}, std::to_string(removed));
  return S_OK;
}

QELCallbackManager* QELEventSubscriber::GetCallbackManager() {
  // The one shared manager, which the caller does not own.
  return &QELCallbackManager::Instance();
}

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
