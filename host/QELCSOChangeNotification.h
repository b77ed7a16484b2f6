// Sent by a selection set after each change; ClassName() is its event name.
#pragma once

#include "QELHostApi.h"
#include "QELNotification.h"

class QEL_HOST_API QELCSOChangeNotification : public QELNotification {
 public:
  static const char* ClassName();
  static QELMetaClass* MetaObject();

  QELMetaClass* GetMetaObject() const override;
};
