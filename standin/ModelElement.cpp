#include "standin/ModelElement.h"

#include "standin/ObjectRegistry.h"
#include "standin/internal/HostObjectMemory.h"

namespace standin {

// The label lives in the registry only: a million elements are a million copies.
ModelElement::ModelElement(const std::string& label) {
  ObjectRegistry::SetLabel(static_cast<QELBaseUnknown*>(this), label);
}

QELPathElement* ModelElement::MakePathElement() {
  return hasPath_ ? new PathElement(this) : nullptr;
}

PathElement::PathElement(QELBaseUnknown* leaf) : leaf_(leaf) {
  // Named by the leaf's label as it is now, for as long as the path lives.
  ObjectRegistry::SetLabel(static_cast<QELBaseUnknown*>(this), "path(" + Describe(leaf) + ")");
  leaf_->AddRef();
}

PathElement::~PathElement() { leaf_->Release(); }

void* PathElement::operator new(std::size_t size) noexcept { return NewHostObject(size, true); }

void PathElement::operator delete(void* memory, std::size_t size) noexcept {
  DeleteHostObject(memory, size, true);
}

}  // namespace standin
