// The editor's selection set. Publishes a QELCSOChangeNotification on every change.
#pragma once

#include "QELBaseUnknown.h"
#include "QELHostApi.h"

class QEL_HOST_API QELCSO : public QELBaseUnknown {
 public:
  static const char* ClassName();
  static QELMetaClass* MetaObject();

  virtual int GetSize() const = 0;
  // Position from 1 to GetSize(); the element is borrowed and may be null.
  virtual QELBaseUnknown* GetElement(int position) const = 0;
};
