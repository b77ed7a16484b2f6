// An object of the model that can be selected and highlighted, and the path
// element that leads to it.
#pragma once

#include <cstddef>
#include <string>

#include "QELBaseUnknown.h"
#include "QELHostApi.h"
#include "QELPathElement.h"
#include "standin/PathSource.h"

namespace standin {

class QEL_HOST_API ModelElement : public QELBaseUnknown, public PathSource {
 public:
  explicit ModelElement(const std::string& label);

  // While false, GetPathElement gives null.
  void SetHasPath(bool hasPath) { hasPath_ = hasPath; }
  QELPathElement* MakePathElement() override;

 private:
  bool hasPath_ = true;
};

// Holds one reference on the object it leads to, for its whole life.
class QEL_HOST_API PathElement : public QELPathElement {
 public:
  explicit PathElement(QELBaseUnknown* leaf);
  ~PathElement() override;

  // Made and freed by the million, one per highlighted object: their blocks are reused.
  static void* operator new(std::size_t size) noexcept;
  static void operator delete(void* memory, std::size_t size) noexcept;

  QELBaseUnknown* GetLeaf() const override { return leaf_; }

 private:
  QELBaseUnknown* leaf_;
};

}  // namespace standin
