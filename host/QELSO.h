// A set of objects. Positions count from 0; entries are borrowed and may be null.
#pragma once

#include "QELBaseUnknown.h"
#include "QELHostApi.h"

class QEL_HOST_API QELSO : public QELBaseUnknown {
 public:
  static const char* ClassName();
  static QELMetaClass* MetaObject();

  virtual int GetSize() const = 0;
  // Position from 0 to GetSize() - 1.
  virtual QELBaseUnknown* operator[](int position) const = 0;
};
