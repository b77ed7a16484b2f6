// What the framework gives the stand-in: its classes, and the calls into C++
// code of this ABI that only code compiled here can make.
#include "HostObjects.h"
#include "IID_QELIRUVAssociativeHighlight.h"
#include "QELCSOChangeNotification.h"
#include "QELCommand.h"
#include "QELEventSubscriber.h"
#include "QELHostApi.h"
#include "QELMetaClass.h"
#include "standin/HostCore.h"

namespace {

// A cast from void* adjusts nothing, so the pointer must be the address of the object's
// QELBaseUnknown part, which is what Make and Create return.
QELBaseUnknown* Base(void* object) { return static_cast<QELBaseUnknown*>(object); }

// Builds the object for one kind and returns it to the core as void*. The name is used for
// commands alone, and an unknown kind gives null.
void* Make(int kind, const char* name) {
  // Holding the result as QELBaseUnknown* converts each derived pointer before it loses its type;
  // returning a derived pointer as void* directly could give an address that Base misreads.
  QELBaseUnknown* made = nullptr;
  switch (kind) {
    case QelEditorObject:
      made = new framework::EditorObject();
      break;
    case QelSelectionObject:
      made = new framework::SelectionObject();
      break;
    case QelHighlightObject:
      made = new framework::HighlightObject();
      break;
    case QelSelectorObject:
      made = new framework::SelectorObject();
      break;
    case QelCommandObject:
      made = new QELCommand(QELString(name), QELCommandModeExclusive);
      break;
    case QelElementObject:
      made = new QELBaseUnknown();
      break;
    case QelPathObject:
      made = new framework::PathObject();
      break;
    case QelAnswerSetObject:
      made = new framework::AnswerSetObject();
      break;
    case QelServiceObject:
      made = new framework::ServiceObject();
      break;
    case QelChangeNotificationObject:
      made = new QELCSOChangeNotification();
      break;
    case QelForgedNotificationObject:
      made = new framework::ForgedNotificationObject();
      break;
    default:
      break;
  }
  return made;
}

using CreationFunction = QELBaseUnknown* (*)();

// The pointer must lead to a function of exactly the CreationFunction type, since nothing here can
// check it.
void* Create(void* creationFunction) {
  return reinterpret_cast<CreationFunction>(creationFunction)();
}

void Destroy(void* object) { delete Base(object); }

unsigned long Release(void* object) { return Base(object)->Release(); }

// The cast down is unchecked, so the object must be a QELCommand.
void RequestDelayedDestruction(void* command) {
  static_cast<QELCommand*>(Base(command))->RequestDelayedDestruction();
}

void* MetaObjectOf(void* object) { return Base(object)->GetMetaObject(); }

const char* MetaNameOf(void* object) { return Base(object)->GetMetaName(); }

int IsAKindOf(void* object, const char* className) { return Base(object)->IsAKindOf(className); }

void Deliver(void* subscriber, const void* method, const char* eventName, void* publisher,
             void* notification, void* subscriberData, int flags) {
  // The bytes are those AddCallback was given, on this very subscriber.
  QELSubscriberMethod subscribed = nullptr;
  // A member function pointer cannot be converted from void*, so its bytes are copied into a typed
  // variable. Its size depends on the ABI, which is why Calls also reports
  // sizeof(QELSubscriberMethod).
  __builtin_memcpy(&subscribed, method, sizeof subscribed);
  (static_cast<QELEventSubscriber*>(subscriber)->*subscribed)(
      eventName, publisher, static_cast<QELNotification*>(Base(notification)), subscriberData,
      flags);
}

// Each row gives a class, its base and its size, with null as the base of the root. A base stands
// above the classes derived from it.
const QelFrameworkClass Classes[] = {
    {"QELBaseUnknown", nullptr, sizeof(QELBaseUnknown)},
    {"QELEventSubscriber", "QELBaseUnknown", sizeof(QELEventSubscriber)},
    {"QELCommand", "QELEventSubscriber", sizeof(QELCommand)},
    {"QELCSO", "QELBaseUnknown", sizeof(QELCSO)},
    {"QELSO", "QELBaseUnknown", sizeof(QELSO)},
    {"QELHighlightSet", "QELBaseUnknown", sizeof(QELHighlightSet)},
    {"QELPathElement", "QELBaseUnknown", sizeof(QELPathElement)},
    {"QELCommandSelector", "QELBaseUnknown", sizeof(QELCommandSelector)},
    {"QELFrmEditor", "QELBaseUnknown", sizeof(QELFrmEditor)},
    {"QELNotification", "QELBaseUnknown", sizeof(QELNotification)},
    {"QELCSOChangeNotification", "QELNotification", sizeof(QELCSOChangeNotification)},
};

#if defined(_MSC_VER)
const char* const Abi = "Microsoft";
#else
const char* const Abi = "Itanium";
#endif

// Filled by position, so the entries must keep the order of QelFramework's fields. The class count
// is computed from the array and follows when a row is added.
const QelFramework Calls = {
    sizeof(QelFramework),
    Abi,
    Classes,
    static_cast<int>(sizeof Classes / sizeof Classes[0]),
    &IID_QELIRUVAssociativeHighlight,
    sizeof(QELMetaClass),
    sizeof(QELSubscriberMethod),
    &Make,
    &Create,
    &Destroy,
    &Release,
    &RequestDelayedDestruction,
    &MetaObjectOf,
    &MetaNameOf,
    &IsAKindOf,
    &Deliver,
};

}  // namespace

// Hands out the address of a constant with static storage, so the caller must not free it.
extern "C" QEL_HOST_API const QelFramework* qelframework_calls() { return &Calls; }
