// Names one object inside the model, so that the highlight set can find it again.
#pragma once

#include "QELBaseUnknown.h"
#include "QELHostApi.h"

class QEL_HOST_API QELPathElement : public QELBaseUnknown {
 public:
  static const char* ClassName();
  static QELMetaClass* MetaObject();

  // The object this path leads to (borrowed).
  virtual QELBaseUnknown* GetLeaf() const = 0;
};
