// A probe of the framework: a module built like a plug-in, in the ABI of the
// framework build under test, that makes each host call a plug-in can make
// and hands the answer back through C. The framework's conformance tests,
// built with the stand-in's compiler, drive every framework build through it.
#pragma once

#include <stddef.h>

extern "C" {

// Told each time a listener hears a notification.
typedef void (*QelProbeHeard)(void* context, void* listener, const char* eventName, void* publisher,
                              void* notification, void* subscriberData);

struct QelProbe {
  size_t size;

  // QELBaseUnknown, through the object's table, and the base's own code.
  unsigned long (*addRef)(void* object);
  unsigned long (*release)(void* object);
  unsigned long (*baseAddRef)(void* object);
  unsigned long (*baseRelease)(void* object);
  void* (*pathElement)(void* object);
  int (*isAKindOf)(void* object, const char* className);
  int (*queryInterfaceByName)(void* object, const char* interfaceName, void** result);
  void* (*objectNew)(size_t size);
  void (*objectDelete)(void* memory);
  // A QELCSOChangeNotification made in a block of the caller's, and ended there.
  size_t notificationSize;
  void* (*placeNotification)(void* block);
  void (*endPlacedNotification)(void* notification);

  // Class identity.
  void* (*commandMetaObject)(void);
  void* (*notificationMetaObject)(void);
  void* (*changeNotificationMetaObject)(void);
  const char* (*changeNotificationClassName)(void);
  void* (*retrieveMetaObject)(const char* className, int kind, void* base,
                              const char* extendedClassName, const char* frameworkName,
                              long instanceSize);
  int (*metaIsAKindOf)(void* metaClass, const char* className);
  // QELMetaClass::GetMetaName, which reads the record inline.
  const char* (*metaName)(void* metaClass);
  void* (*dynamicCast)(void* metaClass, void* object);

  // Strings: compared; and copied, assigned, and their length.
  int (*stringsEqual)(const char* left, const char* right);
  int (*stringCopy)(const char* text, char* copy, int room);

  // A QELListPtrQELPathElement of the probe's.
  void* (*newList)(int initialCapacity);
  void (*deleteList)(void* list);
  int (*listAppend)(void* list, void* entry);
  int (*listSize)(void* list);
  void* (*listEntry)(void* list, int position);
  void* (*listPath)(void* list, int position);
  void (*listRemoveAll)(void* list, int handling);

  // The editor's objects and an answer set.
  int (*selectionSize)(void* selection);
  void* (*selectionElement)(void* selection, int position);
  void (*insert)(void* highlight, void* object);
  void (*endInsertions)(void* highlight);
  void (*remove)(void* highlight, void* path);
  void* (*leaf)(void* path);
  int (*setSize)(void* set);
  void* (*setEntry)(void* set, int position);

  // The dictionary, and the associative-highlight service.
  void (*fillDictionary)(const char* name, void* function);
  int (*instantiateService)(const char* componentName, void** service);
  int (*associated)(void* service, void* element, void** set);

  // A subscriber of the probe's: it tells `heard` of each notification, then
  // does what it was told to do on hearing.
  void* (*newListener)(QelProbeHeard heard, void* context);
  int (*listen)(void* listener, void* publisher, const char* eventName, void* subscriberData);
  int (*stopListening)(void* listener, void* publisher, int handle);
  // On its next hearing, `other` stops listening to `publisher` by `handle`.
  void (*silenceOnHearing)(void* listener, void* other, void* publisher, int handle);
  // On each hearing, it takes a reference on `target`.
  void (*addRefOnHearing)(void* listener, void* target);
};

typedef const QelProbe* (*QelProbeEntry)(void);
#define QEL_PROBE_ENTRY_NAME "qelprobe_calls"

}  // extern "C"
