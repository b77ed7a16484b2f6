// An editor window on a document, with its selection and highlight.
#pragma once

#include "QELBaseUnknown.h"
#include "QELHostApi.h"

class QELCSO;
class QELCommandSelector;
class QELHighlightSet;

class QEL_HOST_API QELFrmEditor : public QELBaseUnknown {
 public:
  static const char* ClassName();
  static QELMetaClass* MetaObject();

  // The editor the user works in (borrowed), or null.
  static QELFrmEditor* GetCurrentEditor();

  // Each result is borrowed and may be null.
  virtual QELCSO* GetSelectionSet() const = 0;
  virtual QELHighlightSet* GetHighlightSet() const = 0;
  virtual QELCommandSelector* GetSelector() const = 0;
};
