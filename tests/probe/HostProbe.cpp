// The probe's side: each entry makes its host call as plug-in code of this
// ABI makes it, through the host's declarations alone.
#include "HostProbe.h"

#include <new>

#include "IID_QELIRUVAssociativeHighlight.h"
#include "QELCSO.h"
#include "QELCSOChangeNotification.h"
#include "QELCommand.h"
#include "QELEventSubscriber.h"
#include "QELFillDictionary.h"
#include "QELHighlightSet.h"
#include "QELIRUVAssociativeHighlight.h"
#include "QELInstantiateComponent.h"
#include "QELListPtrQELPathElement.h"
#include "QELMetaClass.h"
#include "QELPathElement.h"
#include "QELSO.h"
#include "QELString.h"
#include "QELSysDynamicCast.h"
#include "fct_RetrieveMetaObject.h"

#if defined(_WIN32)
// Exports the entry point even when the module is built with hidden visibility as its default.
#define PROBE_EXPORT __declspec(dllexport)
#else
#define PROBE_EXPORT __attribute__((visibility("default")))
#endif

namespace {

// Object pointers cross the C boundary as void*, and a cast back is valid only to the type they
// had before. That type is QELBaseUnknown* here, so entries that make an object convert it to that
// base before returning it.
QELBaseUnknown* Base(void* object) { return static_cast<QELBaseUnknown*>(object); }

template <typename Class>
Class* As(void* object) {
  // Goes through the base so that the compiler can adjust the address if Class keeps that base at
  // an offset. The downcast is unchecked: the caller must pass an object that really is a Class.
  return static_cast<Class*>(Base(object));
}

class Listener : public QELEventSubscriber {
 public:
  Listener(QelProbeHeard heard, void* context) : heard_(heard), context_(context) {}

  // Reports first, so the test's callback runs before this hearing changes subscriptions or
  // reference counts.
  void Hear(const char* eventName, void* publisher, QELNotification* notification,
            void* subscriberData, int /*flags*/) {
    heard_(context_, static_cast<QELBaseUnknown*>(this), eventName, publisher, notification,
           subscriberData);
    // The removals run inside the handler, while the framework is still in its call to this
    // listener. That lets a test see what happens to a subscription dropped during delivery, this
    // listener's own included.
    for (int index = 0; index < silenced_; ++index) {
      const Silence& silence = silence_[index];
      silence.listener->RemoveCallback(silence.publisher, silence.handle);
    }
    // Emptying the queue makes each removal happen once. The target below is kept instead, so
    // three hearings take three references, and none of them is given back here.
    silenced_ = 0;
    if (target_ != nullptr) {
      target_->AddRef();
    }
  }

  int Listen(QELBaseUnknown* publisher, const char* eventName, void* subscriberData) {
    // The cast turns a pointer to a Listener member into the base's member-pointer type. Calling
    // through it is valid only on an object that is a Listener, which holds because the callback
    // is added on this very object.
    return AddCallback(publisher, eventName, static_cast<QELSubscriberMethod>(&Listener::Hear),
                       subscriberData);
  }

  void SilenceOnHearing(Listener* other, QELBaseUnknown* publisher, int handle) {
    // At most 16 removals wait for the next hearing; a further request is ignored.
    if (silenced_ < Capacity) {
      silence_[silenced_++] = {other, publisher, handle};
    }
  }
  void AddRefOnHearing(QELBaseUnknown* target) { target_ = target; }

 private:
  struct Silence {
    Listener* listener;
    QELBaseUnknown* publisher;
    int handle;
  };
  static const int Capacity = 16;

  QelProbeHeard heard_;
  void* context_;
  Silence silence_[Capacity] = {};
  int silenced_ = 0;
  QELBaseUnknown* target_ = nullptr;
};

// Expects the base pointer that newListener returns, which is also the one Hear passes to the
// callback as its listener.
Listener* ListenerOf(void* listener) {
  return static_cast<Listener*>(static_cast<QELEventSubscriber*>(Base(listener)));
}

// The entries are matched to the fields of QelProbe by position alone, so both lists must change
// together: swapping two entries of the same signature, such as addRef and release, would still
// compile. The lambdas capture nothing, which is what lets them become plain C function pointers.
// The calls written with QELBaseUnknown:: skip virtual dispatch and reach the base's own code even
// where a class overrides it.
const QelProbe Probe = {
    sizeof(QelProbe),

    [](void* object) { return Base(object)->AddRef(); },
    [](void* object) { return Base(object)->Release(); },
    [](void* object) { return Base(object)->QELBaseUnknown::AddRef(); },
    [](void* object) { return Base(object)->QELBaseUnknown::Release(); },
    [](void* object) -> void* { return Base(object)->GetPathElement(); },
    [](void* object, const char* className) { return Base(object)->IsAKindOf(className); },
    [](void* object, const char* interfaceName, void** result) -> int {
      return Base(object)->QueryInterface(interfaceName, result);
    },
    [](size_t size) { return QELBaseUnknown::operator new(size); },
    [](void* memory) { QELBaseUnknown::operator delete(memory); },
    sizeof(QELCSOChangeNotification),
    [](void* block) -> void* {
      // The global placement form is named so that no operator new of the class is picked. The
      // block must be suitably aligned and hold at least notificationSize bytes.
      return static_cast<QELBaseUnknown*>(::new (block) QELCSOChangeNotification());
    },
    [](void* notification) {
      // Runs the destructor only; the memory stays the caller's to free.
      As<QELCSOChangeNotification>(notification)->~QELCSOChangeNotification();
    },

    []() -> void* { return QELCommand::MetaObject(); },
    []() -> void* { return QELNotification::MetaObject(); },
    []() -> void* { return QELCSOChangeNotification::MetaObject(); },
    []() { return QELCSOChangeNotification::ClassName(); },
    [](const char* className, int kind, void* base, const char* extendedClassName,
       const char* frameworkName, long instanceSize) -> void* {
      return fct_RetrieveMetaObject(className, static_cast<ENUMTypeOfClass>(kind),
                                    static_cast<QELMetaClass*>(base), extendedClassName,
                                    frameworkName, instanceSize);
    },
    [](void* metaClass, const char* className) {
      return static_cast<QELMetaClass*>(metaClass)->IsAKindOf(className);
    },
    [](void* metaClass) { return static_cast<QELMetaClass*>(metaClass)->GetMetaName(); },
    [](void* metaClass, void* object) -> void* {
      return QELSysDynamicCast(static_cast<QELMetaClass*>(metaClass), Base(object));
    },

    [](const char* left, const char* right) { return QELString(left) == QELString(right); },
    [](const char* text, char* copy, int room) {
      const QELString original(text);
      QELString assigned;
      // The temporary is destroyed at the end of this statement, so the text read below shows
      // whether the assigned string holds up without its source.
      assigned = QELString(original);
      const char* kept = assigned.CastToCharPtr();
      int at = 0;
      // Keeps one place for the closing zero: with a room of 4, "abcde" is copied as "abc". With a
      // room of 0 nothing is written.
      for (; at + 1 < room && kept[at] != '\0'; ++at) {
        copy[at] = kept[at];
      }
      if (room > 0) {
        copy[at] = '\0';
      }
      // This is the length the string reports, not the count copied, so a caller can tell that its
      // buffer was too small.
      return assigned.GetLengthInChar();
    },

    [](int initialCapacity) -> void* {
      // The list of a command, which is made by its class-level allocator.
      void* memory = QELBaseUnknown::operator new(sizeof(QELListPtrQELPathElement));
      // The allocator's result is tested first because constructing in place at a null address is
      // undefined.
      return memory == nullptr ? nullptr : ::new (memory) QELListPtrQELPathElement(initialCapacity);
    },
    [](void* list) {
      static_cast<QELListPtrQELPathElement*>(list)->~QELListPtrQELPathElement();
      // The memory came from the class-level operator new, so it must go back through the matching
      // delete, after the destructor has run.
      QELBaseUnknown::operator delete(list);
    },
    [](void* list, void* entry) {
      return static_cast<QELListPtrQELPathElement*>(list)->Append(entry);
    },
    [](void* list) { return static_cast<QELListPtrQELPathElement*>(list)->Size(); },
    [](void* list, int position) {
      // The qualified name picks the base collection's operator, which yields the raw entry; the
      // next entry uses the list's own operator.
      return static_cast<QELListPtrQELPathElement*>(list)->QELRawCollPV::operator[](position);
    },
    [](void* list, int position) -> void* {
      return (*static_cast<QELListPtrQELPathElement*>(list))[position];
    },
    [](void* list, int handling) {
      static_cast<QELListPtrQELPathElement*>(list)->RemoveAll(
          static_cast<QELCollec::MemoryHandling>(handling));
    },

    [](void* selection) { return As<QELCSO>(selection)->GetSize(); },
    [](void* selection, int position) -> void* {
      return As<QELCSO>(selection)->GetElement(position);
    },
    [](void* highlight, void* object) { As<QELHighlightSet>(highlight)->Insert(Base(object)); },
    [](void* highlight) { As<QELHighlightSet>(highlight)->EndInsertions(); },
    [](void* highlight, void* path) {
      As<QELHighlightSet>(highlight)->Remove(As<QELPathElement>(path));
    },
    [](void* path) -> void* { return As<QELPathElement>(path)->GetLeaf(); },
    [](void* set) { return As<QELSO>(set)->GetSize(); },
    [](void* set, int position) -> void* { return (*As<QELSO>(set))[position]; },

    [](const char* name, void* function) { const QELFillDictionary entry(name, function); },
    [](const char* componentName, void** service) -> int {
      // Starts as null so that a call that fails without writing its result yields a null service,
      // not a stray pointer.
      QELIRUVAssociativeHighlight* made = nullptr;
      const HRESULT status = QELInstantiateComponent(componentName, IID_QELIRUVAssociativeHighlight,
                                                     reinterpret_cast<void**>(&made));
      *service = made == nullptr ? nullptr : static_cast<QELBaseUnknown*>(made);
      // Status and pointer are reported separately, so a test can check that they agree.
      return status;
    },
    [](void* service, void* element, void** set) -> int {
      // Null until the service writes it, so an answer without a set can be told from an empty
      // set.
      QELSO* answer = nullptr;
      const HRESULT status =
          As<QELIRUVAssociativeHighlight>(service)->GetAssociatedElements(Base(element), &answer);
      *set = answer == nullptr ? nullptr : static_cast<QELBaseUnknown*>(answer);
      return status;
    },

    [](QelProbeHeard heard, void* context) -> void* {
      return static_cast<QELBaseUnknown*>(new Listener(heard, context));
    },
    [](void* listener, void* publisher, const char* eventName, void* subscriberData) {
      return ListenerOf(listener)->Listen(Base(publisher), eventName, subscriberData);
    },
    [](void* listener, void* publisher, int handle) -> int {
      return ListenerOf(listener)->RemoveCallback(Base(publisher), handle);
    },
    [](void* listener, void* other, void* publisher, int handle) {
      ListenerOf(listener)->SilenceOnHearing(ListenerOf(other), Base(publisher), handle);
    },
    [](void* listener, void* target) { ListenerOf(listener)->AddRefOnHearing(Base(target)); },
};

}  // namespace

// C linkage keeps the name unmangled, so that it can be looked up as QEL_PROBE_ENTRY_NAME. The
// table is static: the caller must not free it, nor use it once the module is unloaded.
extern "C" PROBE_EXPORT const QelProbe* qelprobe_calls() { return &Probe; }
