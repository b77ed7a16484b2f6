// Making one of the stand-in's own host objects (stand-in-internal): the
// framework makes the object in the plug-in's ABI, and the stand-in keeps its
// state, kind and label by its address.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "standin/ObjectRegistry.h"
#include "standin/internal/AttachedFramework.h"
#include "standin/internal/ObjectLifetime.h"

namespace standin {

// The host keeps the first reference unless it is `handedOver` to the caller
// of the operation that made it. Null when the object cannot be made.
template <typename State>
State* Made(std::unique_ptr<State> state, QelObjectKind kind, const std::string& label,
            bool handedOver = false, const char* name = nullptr) {
  HostObject* object = MakeObject(kind, name);
  if (object == nullptr) {
    return nullptr;
  }
  State* made = state.get();
  Adopt(object, std::move(state), kind, handedOver);
  if (!label.empty()) {
    ObjectRegistry::SetLabel(object, label);
  }
  return made;
}

// The same for an object whose state is its kind alone.
HostObject* MadeWithoutState(QelObjectKind kind, const std::string& label,
                             const char* name = nullptr);

}  // namespace standin
