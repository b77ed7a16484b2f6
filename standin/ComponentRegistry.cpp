#include "standin/ComponentRegistry.h"

#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "IID_QELIRUVAssociativeHighlight.h"
#include "QELBaseUnknown.h"
#include "QELInstantiateComponent.h"
#include "standin/HostCall.h"
#include "standin/ObjectRegistry.h"

namespace standin {
namespace {
struct ComponentState {
  std::unordered_map<std::string, ComponentFactory> factories;
  std::unordered_set<int> failing;
  int asked = 0;
};

ComponentState& State() {
  static ComponentState state;
  return state;
}

// The next creation under `name`, or null.
QELBaseUnknown* MakeComponent(const std::string& name) {
  const int number = ++State().asked;
  if (State().failing.count(number) != 0) {
    return nullptr;
  }
  auto found = State().factories.find(name);
  return found == State().factories.end() || !found->second ? nullptr : found->second();
}
}  // namespace

void ComponentRegistry::Register(const std::string& name, ComponentFactory factory) {
  State().factories[name] = std::move(factory);
}

void ComponentRegistry::Unregister(const std::string& name) { State().factories.erase(name); }

void ComponentRegistry::FailCreation(int number) { State().failing.insert(number); }

int ComponentRegistry::CreationsAsked() { return State().asked; }

void ComponentRegistry::Reset() {
  State().factories.clear();
  State().failing.clear();
  State().asked = 0;
}

}  // namespace standin

// {5C1E3A2B-7D04-4F6E-9A81-2B3C4D5E6F70}
const GUID IID_QELIRUVAssociativeHighlight = {
    0x5c1e3a2b, 0x7d04, 0x4f6e, {0x9a, 0x81, 0x2b, 0x3c, 0x4d, 0x5e, 0x6f, 0x70}};

namespace {
std::string Identifier(const GUID& id) {
  if (std::memcmp(&id, &IID_QELIRUVAssociativeHighlight, sizeof id) == 0) {
    return "IID_QELIRUVAssociativeHighlight";
  }
  return "iid";
}
}  // namespace

HRESULT QELInstantiateComponent(const char* componentName, const GUID& interfaceId, void** object) {
  const standin::HostCall call;
  HRESULT status = E_FAIL;
  if (object != nullptr) {
    *object = nullptr;
    if (QELBaseUnknown* component =
            standin::MakeComponent(componentName == nullptr ? "" : componentName)) {
      // The interface's reference replaces the creation's own.
      status = component->QueryInterface(interfaceId, object);
      component->Release();
    }
  }
  if (call.Journaled()) {
    call.RecordFree("QELInstantiateComponent",
                    {standin::Quote(componentName), Identifier(interfaceId),
                     object == nullptr ? "null" : "&component"},
                    standin::StatusText(status) + ", " +
                        standin::Describe(object == nullptr ? nullptr : *object));
  }
  return status;
}
