// An object of the model that can be selected and highlighted, and the path
// element that leads to it.
#pragma once

#include <string>

#include "standin/CoreApi.h"
#include "standin/HostObject.h"

namespace standin {

class QEL_CORE_API ModelElement : public StandInObject {
 public:
  // The host holds its one reference; null when it cannot be made.
  static ModelElement* Make(const std::string& label);

  // While false, GetPathElement gives null.
  void SetHasPath(bool hasPath) { hasPath_ = hasPath; }
  // A new path element, whose one reference is the caller's; or null.
  HostObject* MakePathElement();

 private:
  bool hasPath_ = true;
};

// Holds one reference of the host's on the object it leads to, for its whole life.
class QEL_CORE_API PathElement : public StandInObject {
 public:
  explicit PathElement(HostObject* leaf);
  ~PathElement() override;

  HostObject* Leaf() const { return leaf_; }

  std::string DerivedLabel() const override;
  const HostObject* LabelSource() const override { return leaf_; }

 private:
  HostObject* leaf_;
};

}  // namespace standin
