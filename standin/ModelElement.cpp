/*
 * Makes the model elements that can be selected and the path elements that lead to them, and tells
 * a plug-in which object a path leads to. MakePathElement gives a new path on each call, unless
 * the element has been set to have none. A path keeps a host reference on its leaf from
 * construction to destruction.
 */
#include "standin/ModelElement.h"

#include <memory>

#include "standin/HostCore.h"
#include "standin/internal/HostCall.h"
#include "standin/internal/Making.h"

namespace standin {

ModelElement* ModelElement::Make(const std::string& label) {
  return Made(std::make_unique<ModelElement>(), QelElementObject, label);
}

HostObject* ModelElement::MakePathElement() {
  if (!hasPath_) {
    return nullptr;
  }
  // Named by the leaf's label when asked for: a million of them are made per
  // notification, and few are ever named.
  PathElement* path =
      Made(std::make_unique<PathElement>(Object()), QelPathObject, std::string(), true);
  return path == nullptr ? nullptr : path->Object();
}

PathElement::PathElement(HostObject* leaf) : leaf_(leaf) {
  // Counted as the host's, so RemoveReference refuses a plug-in's Release that would eat into it.
  ObjectRegistry::AddHostReference(leaf_);
}

// Deletes the leaf too when this was its last reference.
PathElement::~PathElement() { ObjectRegistry::ReleaseHostReference(leaf_); }

std::string PathElement::DerivedLabel() const { return "path(" + Describe(leaf_) + ")"; }

}  // namespace standin

void* qelcore_path_leaf(const void* path) {
  return standin::Guarded<void*>(nullptr, [&]() -> void* {
    const standin::HostCall call;
    const auto* state = standin::StateAs<standin::PathElement>(path, QelPathObject);
    standin::HostObject* leaf = state == nullptr ? nullptr : state->Leaf();
    if (call.Journaled()) {
      call.Record(path, "GetLeaf", {}, standin::Describe(leaf));
    }
    return leaf;
  });
}
