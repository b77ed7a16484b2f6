// The stand-in host's C interface: what the framework library (framework/),
// compiled once per C++ ABI, calls to reach the host's state, which is built
// once per platform with the standard library. Only addresses, ints and text
// cross it, so that a framework built by any compiler of the platform can use
// it; no C++ object and no exception does.
//
// An object is named by its address as plug-ins see it, the address of its
// QELBaseUnknown part. Every function here is a host operation of the
// framework's, journaled when a plug-in calls it from outside the framework.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "standin/CoreApi.h"

extern "C" {

// A status, as HRESULT is: negative is failure. Interface identifiers are passed by the
// address of their 16 bytes.
typedef int32_t QelStatus;

// The kinds of host object the stand-in makes through the framework.
enum QelObjectKind {
  QelPluginObject = 0,  // made by plug-in code: the host knows only its address
  QelEditorObject = 1,
  QelSelectionObject = 2,
  QelHighlightObject = 3,
  QelSelectorObject = 4,
  QelCommandObject = 5,  // a QELCommand of the host's own, named by the text given
  QelElementObject = 6,
  QelPathObject = 7,
  QelAnswerSetObject = 8,
  QelServiceObject = 9,
  QelChangeNotificationObject = 10,
  QelForgedNotificationObject = 11,
};

// A class of the framework's own, for its meta-class: the name, its base's
// name (null for the root) and sizeof as the framework's compiler lays it out.
struct QelFrameworkClass {
  const char* name;
  const char* base;
  long instanceSize;
};

// What the framework gives the stand-in: its classes, and the calls into C++
// code of its ABI (which may be plug-in code) that only it can make.
struct QelFramework {
  // sizeof(QelFramework) as the framework was compiled: a check of the build.
  size_t size;
  // "Itanium" or "Microsoft", for messages.
  const char* abi;
  const QelFrameworkClass* classes;
  int classCount;
  // The 16 bytes of IID_QELIRUVAssociativeHighlight, as the framework defines it.
  const void* serviceInterface;
  // sizeof(QELMetaClass) and sizeof(QELSubscriberMethod) in its ABI.
  size_t metaClassSize;
  size_t subscriberMethodSize;

  // A new object of the kind, holding one reference; null when no memory.
  void* (*make)(int kind, const char* name);
  // Calls a plug-in's creation function, which takes nothing and gives a
  // QELBaseUnknown*, found in the factory dictionary.
  void* (*create)(void* creationFunction);
  // Deletes the object through its virtual destructor.
  void (*destroy)(void* object);
  // The object's own virtual operations, whoever made it.
  unsigned long (*release)(void* object);
  void (*requestDelayedDestruction)(void* command);
  void* (*metaObjectOf)(void* object);
  const char* (*metaNameOf)(void* object);
  int (*isAKindOf)(void* object, const char* className);
  // Calls the subscriber's method through the member pointer it subscribed,
  // whose bytes the stand-in kept.
  void (*deliver)(void* subscriber, const void* method, const char* eventName, void* publisher,
                  void* notification, void* subscriberData, int flags);
};

// The framework library's one export of its own, besides the host's classes:
// its table, which a program attaches to the stand-in before it loads a plug-in.
typedef const QelFramework* (*QelFrameworkEntry)(void);
#define QEL_FRAMEWORK_ENTRY_NAME "qelframework_calls"

// The layout of a meta-class record, the same in every ABI: plug-ins read its
// second word inline.
struct QelMetaClassRecord {
  const QelMetaClassRecord* base;
  char* name;
  char* extendedClassName;
  char* frameworkName;
  int kind;
  long instanceSize;
};

// Memory: plain blocks, and the entry storage of lists, which is counted.
QEL_CORE_API void* qelcore_allocate(size_t bytes);
QEL_CORE_API void qelcore_free(void* memory);
QEL_CORE_API void* qelcore_list_storage_allocate(size_t bytes);
QEL_CORE_API void qelcore_list_storage_free(void* memory, size_t bytes);
// QELBaseUnknown's class-level allocator: journaled, and made to fail on
// request. A class whose objects are freed with their size passes `reusable`.
QEL_CORE_API void* qelcore_object_new(size_t bytes, int reusable);
QEL_CORE_API void qelcore_object_delete(void* memory, size_t bytes, int reusable);

// Every host object from its construction to its destruction.
QEL_CORE_API void qelcore_object_constructed(const void* object);
QEL_CORE_API void qelcore_object_destroyed(const void* object);
QEL_CORE_API unsigned long qelcore_add_ref(const void* object);
QEL_CORE_API unsigned long qelcore_release(void* object);
QEL_CORE_API QelStatus qelcore_query_interface(void* object, const void* interfaceId,
                                               void** result);
QEL_CORE_API QelStatus qelcore_query_interface_by_name(void* object, const char* interfaceName,
                                                       void** result);
QEL_CORE_API int qelcore_is_a_kind_of(void* object, const char* className);
QEL_CORE_API void* qelcore_path_element(void* object);

// Class identity.
QEL_CORE_API const char* qelcore_class_name(const char* className);
QEL_CORE_API void* qelcore_class_meta_object(const char* className);
QEL_CORE_API void* qelcore_retrieve_meta_object(const char* className, int kind, void* base,
                                                const char* extendedClassName,
                                                const char* frameworkName, long instanceSize);
QEL_CORE_API int qelcore_meta_is_a_kind_of(const void* metaClass, const char* className);
QEL_CORE_API void* qelcore_dynamic_cast(void* metaClass, void* object);

// The factory dictionary, components and the current editor.
QEL_CORE_API void qelcore_dictionary_enter(const char* name, void* function);
QEL_CORE_API QelStatus qelcore_instantiate_component(const char* componentName,
                                                     const void* interfaceId, void** result);
QEL_CORE_API void* qelcore_current_editor(void);

// The event service. `method` is the subscriber's member pointer as bytes,
// QelFramework::subscriberMethodSize of them.
QEL_CORE_API int qelcore_add_callback(void* subscriber, void* publisher, const char* eventName,
                                      const void* method, int methodIsNull, void* subscriberData);
QEL_CORE_API QelStatus qelcore_remove_callback(const void* subscriber, const void* publisher,
                                               int handle);
QEL_CORE_API QelStatus qelcore_remove_callbacks_on(const void* subscriber, const void* publisher,
                                                   const char* eventName);
QEL_CORE_API QelStatus qelcore_remove_subscriber_callbacks(const void* subscriber);
QEL_CORE_API void qelcore_subscriber_destroyed(const void* subscriber);
QEL_CORE_API void* qelcore_event_service(void);

// Commands and strings: the framework keeps the text, the stand-in the journal.
QEL_CORE_API void qelcore_command_constructed(const void* command, const char* name, int mode);
QEL_CORE_API void qelcore_command_name_read(const void* command, const char* name);
QEL_CORE_API void qelcore_command_destruction_requested(const void* command);
QEL_CORE_API void qelcore_strings_compared(const char* left, const char* right, int equal);

// Lists: the framework keeps the entries, the stand-in names and checks them.
QEL_CORE_API void qelcore_list_constructed(const void* list);
QEL_CORE_API void qelcore_path_list_constructed(const void* list, int initialCapacity);
QEL_CORE_API void qelcore_list_destroyed(const void* list);
QEL_CORE_API void qelcore_list_size_read(const void* list, int size);
// Reports a position outside 1..size; `entry` is what was read there.
QEL_CORE_API void qelcore_list_entry_read(const void* list, int position, int size,
                                          const void* entry);
QEL_CORE_API void qelcore_list_appended(const void* list, const void* entry, int size);
QEL_CORE_API void qelcore_list_emptied(const void* list, int handling);

// The editor and its objects.
QEL_CORE_API void* qelcore_editor_selection_set(const void* editor);
QEL_CORE_API void* qelcore_editor_highlight_set(const void* editor);
QEL_CORE_API void* qelcore_editor_selector(const void* editor);
QEL_CORE_API int qelcore_selection_size(const void* selection);
QEL_CORE_API void* qelcore_selection_element(const void* selection, int position);
QEL_CORE_API void qelcore_highlight_insert(const void* highlight, void* object);
QEL_CORE_API void qelcore_highlight_end_insertions(const void* highlight);
QEL_CORE_API void qelcore_highlight_remove(const void* highlight, void* path);
QEL_CORE_API void* qelcore_selector_active_command(const void* selector);
QEL_CORE_API void* qelcore_path_leaf(const void* path);
QEL_CORE_API int qelcore_answer_set_size(const void* set);
QEL_CORE_API void* qelcore_answer_set_entry(const void* set, int position);
QEL_CORE_API QelStatus qelcore_service_associated(void* service, void* element, void** set);
QEL_CORE_API int qelcore_forged_is_a_kind_of(const void* notification, const char* className);

}  // extern "C"
