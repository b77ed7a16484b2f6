// The editor's command selector: knows which command is active.
#pragma once

#include "QELBaseUnknown.h"
#include "QELHostApi.h"

class QELCommand;

class QEL_HOST_API QELCommandSelector : public QELBaseUnknown {
 public:
  static const char* ClassName();
  static QELMetaClass* MetaObject();

  // The active command (borrowed), or null.
  virtual QELCommand* GetActivatedCommand() const = 0;
};
