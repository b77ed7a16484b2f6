#include "standin/ModelElement.h"

#include "standin/ObjectRegistry.h"

namespace standin {

ModelElement::ModelElement(const std::string& label) : label_(label) {
  ObjectRegistry::SetLabel(static_cast<QELBaseUnknown*>(this), label);
}

QELPathElement* ModelElement::MakePathElement() {
  return hasPath_ ? new PathElement(this) : nullptr;
}

PathElement::PathElement(QELBaseUnknown* leaf) : leaf_(leaf) {
  ObjectRegistry::SetLabel(static_cast<QELBaseUnknown*>(this), "path(" + Describe(leaf) + ")");
  leaf_->AddRef();
}

PathElement::~PathElement() { leaf_->Release(); }

}  // namespace standin
