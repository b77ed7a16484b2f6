// A component that subscribes its own methods to events of publishers.
#pragma once

#include "QELBaseUnknown.h"
#include "QELHostApi.h"

class QELCallbackManager;
class QELEventSubscriber;
class QELNotification;

// Called once per notification: event name, publisher, the notification,
// the data given at subscription, and the delivery flags.
typedef void (QELEventSubscriber::*QELSubscriberMethod)(const char* eventName, void* publisher,
                                                        QELNotification* notification,
                                                        void* subscriberData, int flags);
#if defined(_MSC_VER)
// Declared before its class is defined, so Microsoft's compiler gives it the
// general representation, three words; clang decides when the size is first
// needed, so it is needed here, while the class is still incomplete.
static_assert(sizeof(QELSubscriberMethod) == 3 * sizeof(void*),
              "the general representation of a pointer to member function");
#endif

class QEL_HOST_API QELEventSubscriber : public QELBaseUnknown {
 public:
  QELEventSubscriber();
  ~QELEventSubscriber() override;

  static const char* ClassName();
  static QELMetaClass* MetaObject();

  // The order of these virtual operations is part of the binary contract.
  // Returns the subscription's handle, 0 when no subscription was made.
  // The publisher may be null.
  virtual int AddCallback(QELBaseUnknown* publisher, const char* eventName,
                          QELSubscriberMethod method, void* subscriberData);
  virtual HRESULT RemoveCallback(QELBaseUnknown* publisher, int handle);
  virtual HRESULT RemoveCallbacksOn(QELBaseUnknown* publisher, const char* eventName);
  virtual HRESULT RemoveSubscriberCallbacks();
  virtual QELCallbackManager* GetCallbackManager();
  // Each pair by identifier, then by name. The Microsoft ABI puts overloads that
  // a class declares next to each other in reverse order of declaration.
#if defined(_MSC_VER)
  virtual HRESULT AddSubscription(const char* interfaceName, QELBaseUnknown* publisher);
  virtual HRESULT AddSubscription(const GUID& interfaceId, QELBaseUnknown* publisher);
  virtual HRESULT RemoveSubscriptionsOn(const char* interfaceName, QELBaseUnknown* publisher);
  virtual HRESULT RemoveSubscriptionsOn(const GUID& interfaceId, QELBaseUnknown* publisher);
  virtual HRESULT RemoveInterfaceSubscriptions(const char* interfaceName);
  virtual HRESULT RemoveInterfaceSubscriptions(const GUID& interfaceId);
#else
  virtual HRESULT AddSubscription(const GUID& interfaceId, QELBaseUnknown* publisher);
  virtual HRESULT AddSubscription(const char* interfaceName, QELBaseUnknown* publisher);
  virtual HRESULT RemoveSubscriptionsOn(const GUID& interfaceId, QELBaseUnknown* publisher);
  virtual HRESULT RemoveSubscriptionsOn(const char* interfaceName, QELBaseUnknown* publisher);
  virtual HRESULT RemoveInterfaceSubscriptions(const GUID& interfaceId);
  virtual HRESULT RemoveInterfaceSubscriptions(const char* interfaceName);
#endif
};
