// Base of the notifications that publishers send to their subscribers.
#pragma once

#include "QELBaseUnknown.h"
#include "QELHostApi.h"

class QEL_HOST_API QELNotification : public QELBaseUnknown {
 public:
  static const char* ClassName();
  static QELMetaClass* MetaObject();

  QELMetaClass* GetMetaObject() const override;
};
