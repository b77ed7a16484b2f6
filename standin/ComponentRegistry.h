// Component factories by name, for QELInstantiateComponent.
#pragma once

#include <functional>
#include <string>

#include "standin/CoreApi.h"
#include "standin/HostObject.h"

namespace standin {

// A new component holding one reference, or null; and whether its creation,
// when it succeeds, answers S_FALSE, a positive status, instead of S_OK.
struct MadeComponent {
  HostObject* object = nullptr;
  bool positiveStatus = false;
};
using ComponentFactory = std::function<MadeComponent()>;

class QEL_CORE_API ComponentRegistry {
 public:
  static void Register(const std::string& name, ComponentFactory factory);
  static void Unregister(const std::string& name);
  static void Reset();
};

}  // namespace standin
