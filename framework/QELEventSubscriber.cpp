// Subscriptions go to the stand-in's event service, which keeps the
// subscriber's member pointer as bytes and calls it back through this ABI.
#include "QELEventSubscriber.h"

#include "standin/HostCore.h"

QELEventSubscriber::QELEventSubscriber() = default;

// Derived destructors have already run here, so the address can only identify the subscriber; its
// overrides can no longer be reached.
QELEventSubscriber::~QELEventSubscriber() { qelcore_subscriber_destroyed(this); }

const char* QELEventSubscriber::ClassName() { return qelcore_class_name("QELEventSubscriber"); }

QELMetaClass* QELEventSubscriber::MetaObject() {
  return static_cast<QELMetaClass*>(qelcore_class_meta_object("QELEventSubscriber"));
}

// A member pointer does not convert to void*, so the address of the parameter is passed. That
// parameter dies on return, which is why its bytes have to be copied during the call. Null is
// tested here, where the type is known, because how a null member pointer looks in bytes depends
// on the ABI.
int QELEventSubscriber::AddCallback(QELBaseUnknown* publisher, const char* eventName,
                                    QELSubscriberMethod method, void* subscriberData) {
  return qelcore_add_callback(this, publisher, eventName, &method, method == nullptr ? 1 : 0,
                              subscriberData);
}

// Goes by one handle, where RemoveCallbacksOn goes by publisher and event name, and
// RemoveSubscriberCallbacks by the subscriber alone.
HRESULT QELEventSubscriber::RemoveCallback(QELBaseUnknown* publisher, int handle) {
  return qelcore_remove_callback(this, publisher, handle);
}

HRESULT QELEventSubscriber::RemoveCallbacksOn(QELBaseUnknown* publisher, const char* eventName) {
  return qelcore_remove_callbacks_on(this, publisher, eventName);
}

HRESULT QELEventSubscriber::RemoveSubscriberCallbacks() {
  return qelcore_remove_subscriber_callbacks(this);
}

QELCallbackManager* QELEventSubscriber::GetCallbackManager() {
  return static_cast<QELCallbackManager*>(qelcore_event_service());
}

// Interface subscriptions are not offered by this host.
HRESULT QELEventSubscriber::AddSubscription(const GUID& /*interfaceId*/,
                                            QELBaseUnknown* /*publisher*/) {
  // E_NOTIMPL is a failure code, so a caller testing with FAILED learns that nothing was
  // subscribed.
  return E_NOTIMPL;
}

HRESULT QELEventSubscriber::AddSubscription(const char* /*interfaceName*/,
                                            QELBaseUnknown* /*publisher*/) {
  return E_NOTIMPL;
}

// Removal fails too, although no interface subscription can have been made through this class:
// callers cleaning up get an error, not S_OK.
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
