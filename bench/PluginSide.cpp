/*
 * Carries the benchmarks' calls over to the framework's classes. Callers hold only HostObject
 * addresses; each function casts them to the framework's types, makes the call and casts any
 * result back. No type is checked on the way, so an object must be passed only to the functions
 * meant for its kind.
 */
#include "PluginSide.h"

#include "BaselineSubscriber.h"
#include "CountingSubscriber.h"
#include "IID_QELIRUVAssociativeHighlight.h"
#include "QELFillDictionary.h"
#include "QELHighlightSet.h"
#include "QELInstantiateComponent.h"
#include "QELListPtrQELPathElement.h"

namespace bench::pluginside {
namespace {
// The address stays the same and only its type changes, so both types must stand for the same
// object at the same address.
QELBaseUnknown* Base(HostObject* object) { return reinterpret_cast<QELBaseUnknown*>(object); }
HostObject* Object(QELBaseUnknown* object) { return reinterpret_cast<HostObject*>(object); }
}  // namespace

HostObject* NewBaseline(HostObject* selection, HostObject* highlight) {
  return Object(new BaselineSubscriber(static_cast<QELCSO*>(Base(selection)),
                                       static_cast<QELHighlightSet*>(Base(highlight))));
}

HostObject* NewCounter(HostObject* publisher) {
  return Object(new CountingSubscriber(Base(publisher)));
}

long Heard(HostObject* counter) {
  // Valid only for what NewCounter returned: the cast goes down through the subscriber's base
  // without a check.
  return static_cast<CountingSubscriber*>(static_cast<QELEventSubscriber*>(Base(counter)))->Heard();
}

void Release(HostObject* subscriber) { Base(subscriber)->Release(); }

void EnterInDictionary(const char* name, void* function) {
  const QELFillDictionary entry(name, function);
}

bool InstantiateAndRelease(const char* component) {
  void* made = nullptr;
  QELInstantiateComponent(component, IID_QELIRUVAssociativeHighlight, &made);
  // The pointer, not the call's result, tells whether a component was made, which is why it starts
  // null.
  if (made == nullptr) {
    return false;
  }
  static_cast<QELBaseUnknown*>(made)->Release();
  return true;
}

void AppendAndEmpty(int count) {
  // One list serves all calls, so each call must leave it empty for the next.
  static QELListPtrQELPathElement list(0);
  for (int index = 0; index < count; ++index) {
    list.Append(nullptr);
  }
  list.RemoveAll(QELCollec::ReleaseStorage);
}

void InsertAndRemove(HostObject* highlight, const std::vector<HostObject*>& objects,
                     const std::vector<HostObject*>& paths) {
  auto* set = static_cast<QELHighlightSet*>(Base(highlight));
  for (HostObject* object : objects) {
    set->Insert(Base(object));
  }
  // Called once for the whole batch, after the last insertion and before the first removal.
  set->EndInsertions();
  for (HostObject* path : paths) {
    set->Remove(static_cast<QELPathElement*>(Base(path)));
  }
}

HostObject* PathElementOf(HostObject* object) { return Object(Base(object)->GetPathElement()); }

}  // namespace bench::pluginside

namespace bench {

Subscribers Subscribe(standin::HostObject* publisher, int count) {
  Subscribers subscribers;
  for (int index = 0; index < count; ++index) {
    // Release is the deleter, so dropping an element of the vector gives up its subscriber. A
    // count of zero or less yields an empty list.
    subscribers.emplace_back(pluginside::NewCounter(publisher), &pluginside::Release);
  }
  return subscribers;
}

}  // namespace bench
