// What every host object answers, through QELBaseUnknown: its life and
// reference count, its interfaces, its kind and the path that leads to it.
#include <cstring>
#include <string>

#include "QELHresult.h"
#include "standin/HostCore.h"
#include "standin/ModelElement.h"
#include "standin/ObjectRegistry.h"
#include "standin/Violations.h"
#include "standin/internal/AttachedFramework.h"
#include "standin/internal/HostCall.h"
#include "standin/internal/MetaClassRegistry.h"
#include "standin/internal/ObjectLifetime.h"

using standin::Describe;
using standin::HostCall;

// The object's entry starts with a count of 1, that of its maker, and replaces whatever was
// registered at the same address.
void qelcore_object_constructed(const void* object) {
  standin::Guarded([&] { standin::RegisterObject(object); });
}

// Once the entry is gone, later calls with this address find no live object. The label survives
// only while journaling, for the operator delete that follows.
void qelcore_object_destroyed(const void* object) {
  standin::Guarded([&] { standin::UnregisterObject(object); });
}

unsigned long qelcore_add_ref(const void* object) {
  return standin::Guarded(0UL, [&] {
    const HostCall call;
    const long count = standin::AddReference(object, standin::Holder::Plugin);
    // Nothing was counted in this case, so the caller gets 0 and no journal line is written.
    if (count < 0) {
      standin::Violations::Report("AddRef on " + Describe(object) + ", an object that is not live");
      return 0UL;
    }
    if (call.Journaled()) {
      call.Record(object, "AddRef", {}, std::to_string(count));
    }
    return static_cast<unsigned long>(count);
  });
}

// Gives back one plug-in reference and deletes the object at zero. A plug-in can't go below the
// host's share: with 3 references, 1 of them the host's, two calls give 2 and 1, and a third is
// refused and leaves the count at 1.
unsigned long qelcore_release(void* object) {
  return standin::Guarded(0UL, [&] {
    const HostCall call;
    // Read before the removal, because a refused one returns a marker instead of a count, and both
    // the journal and the caller are then given the unchanged count.
    const long before = standin::ObjectRegistry::ReferenceCount(object);
    const long count = standin::RemoveReference(object, standin::Holder::Plugin);
    if (call.Journaled()) {
      // Before the object goes: the last Release frees it and its label.
      const long shown = count == standin::BelowHostReferences ? before : count;
      call.Record(object, "Release", {}, std::to_string(shown));
    }
    // This marker and the next are not counts, so both must be dealt with before the cast to
    // unsigned at the end.
    if (count == standin::NotLive) {
      standin::Violations::Report("Release on " + Describe(object) +
                                  ", an object that is not live");
      return 0UL;
    }
    if (count == standin::BelowHostReferences) {
      standin::Violations::Report(
          standin::Violations::Where() + "Release on " + Describe(object) +
          " below the references the host holds: it gave back one it never took, and stays "
          "live for the host");
      return static_cast<unsigned long>(before);
    }
    if (count == 0) {
      // Through its virtual destructor, in its own ABI, inside this call.
      standin::AttachedFramework()->destroy(object);
    }
    return static_cast<unsigned long>(count);
  });
}

QelStatus qelcore_query_interface(void* object, const void* interfaceId, void** result) {
  return standin::Guarded<QelStatus>(E_FAIL, [&]() -> QelStatus {
    const HostCall call;
    // Without a place for the result the call ends here, with no journal line. Past this point the
    // result is cleared first, so a failed query leaves null behind.
    if (result == nullptr) {
      return E_POINTER;
    }
    *result = nullptr;
    QelStatus status = E_NOINTERFACE;
    const QelFramework* framework = standin::AttachedFramework();
    // KindOf answers QelPluginObject for an address that is not live, so such an address gets
    // E_NOINTERFACE. For a service object, all 16 bytes of the id must match.
    if (standin::KindOf(object) == QelServiceObject && framework != nullptr &&
        interfaceId != nullptr && std::memcmp(interfaceId, framework->serviceInterface, 16) == 0) {
      // This reference belongs to whoever receives the result, who has to release it.
      standin::AddReference(object, standin::Holder::Plugin);
      *result = object;
      status = S_OK;
    }
    call.Record(object, "QueryInterface", {"iid"}, standin::StatusText(status));
    return status;
  });
}

QelStatus qelcore_query_interface_by_name(void* object, const char* interfaceName, void** result) {
  return standin::Guarded<QelStatus>(E_FAIL, [&]() -> QelStatus {
    const HostCall call;
    if (result == nullptr) {
      return E_POINTER;
    }
    *result = nullptr;
    QelStatus status = E_NOINTERFACE;
    // Its own kind test, which a plug-in's class answers itself.
    if (standin::AttachedFramework()->isAKindOf(object, interfaceName) != 0) {
      // As above, a successful query hands out one reference with the pointer.
      standin::AddReference(object, standin::Holder::Plugin);
      *result = object;
      status = S_OK;
    }
    call.Record(object, "QueryInterface", {standin::Quote(interfaceName)},
                standin::StatusText(status));
    return status;
  });
}

int qelcore_is_a_kind_of(void* object, const char* className) {
  return standin::Guarded(0, [&] {
    const HostCall call;
    // Takes the meta-class from the object and then walks its bases by name in MetaClassIsAKindOf.
    // A meta-class that is not among the known records gives 0.
    const void* meta = standin::AttachedFramework()->metaObjectOf(object);
    const int answer = standin::MetaClassIsAKindOf(meta, className);
    if (call.Journaled()) {
      call.Record(object, "IsAKindOf", {standin::Quote(className)}, std::to_string(answer));
    }
    return answer;
  });
}

void* qelcore_path_element(void* object) {
  return standin::Guarded<void*>(nullptr, [&]() -> void* {
    const HostCall call;
    standin::HostObject* path = nullptr;
    // An object that is no model element gets null, and so does an element whose path is switched
    // off. Otherwise the one reference of the new path is the caller's to release.
    if (auto* element = standin::StateAs<standin::ModelElement>(object, QelElementObject)) {
      path = element->MakePathElement();
    }
    if (call.Journaled()) {
      call.Record(object, "GetPathElement", {}, Describe(path));
    }
    return path;
  });
}
