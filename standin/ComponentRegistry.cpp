/*
 * Creates components by name through factories registered beforehand. An instantiation looks up
 * the factory, runs it, asks the new object for the wanted interface and then drops the reference
 * the creation held, so that the caller keeps only the interface's. The factories sit in one
 * static map and stay there until their names are unregistered or the registry is reset.
 */
#include "standin/ComponentRegistry.h"

#include <cstring>
#include <unordered_map>

#include "QELHresult.h"
#include "standin/HostCore.h"
#include "standin/ObjectRegistry.h"
#include "standin/internal/AttachedFramework.h"
#include "standin/internal/HostCall.h"

namespace standin {
namespace {
struct ComponentState {
  std::unordered_map<std::string, ComponentFactory> factories;
};

ComponentState& State() {
  static ComponentState state;
  return state;
}

// The next creation under `name`; a null object when it fails.
MadeComponent MakeComponent(const std::string& name) {
  // An unknown name and an empty function both count as a failed creation; calling an empty
  // std::function would throw.
  auto found = State().factories.find(name);
  return found == State().factories.end() || !found->second ? MadeComponent() : found->second();
}

// Text for the journal only. Both pointers are checked before memcmp reads through them.
std::string Identifier(const void* id) {
  const QelFramework* framework = AttachedFramework();
  if (id != nullptr && framework != nullptr &&
      std::memcmp(id, framework->serviceInterface, 16) == 0) {
    return "IID_QELIRUVAssociativeHighlight";
  }
  return "iid";
}
}  // namespace

void ComponentRegistry::Register(const std::string& name, ComponentFactory factory) {
  // A name registered again gets the newer factory.
  State().factories[name] = std::move(factory);
}

void ComponentRegistry::Unregister(const std::string& name) { State().factories.erase(name); }

void ComponentRegistry::Reset() { State().factories.clear(); }

}  // namespace standin

QelStatus qelcore_instantiate_component(const char* componentName, const void* interfaceId,
                                        void** result) {
  return standin::Guarded<QelStatus>(E_FAIL, [&]() -> QelStatus {
    const standin::HostCall call;
    // Stays so for a null `result`, where no factory runs, and when no object is made.
    QelStatus status = E_FAIL;
    if (result != nullptr) {
      *result = nullptr;
      const standin::MadeComponent made =
          standin::MakeComponent(componentName == nullptr ? "" : componentName);
      if (made.object != nullptr) {
        // The interface's reference, the caller's, replaces the creation's own.
        status = qelcore_query_interface(made.object, interfaceId, result);
        // A negative status is a failure and is passed on; on success the factory's choice
        // replaces the query's own code.
        if (status >= 0) {
          status = made.positiveStatus ? S_FALSE : S_OK;
        }
        // No interface handed out, the component goes with the creation's reference.
        standin::ObjectRegistry::ReleaseHostReference(made.object);
      }
    }
    if (call.Journaled()) {
      call.RecordFree("QELInstantiateComponent",
                      {standin::Quote(componentName), standin::Identifier(interfaceId),
                       result == nullptr ? "null" : "&component"},
                      standin::StatusText(status) + ", " +
                          standin::Describe(result == nullptr ? nullptr : *result));
    }
    return status;
  });
}
