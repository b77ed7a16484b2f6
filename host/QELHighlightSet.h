// The editor's highlight set. An object inserted twice leaves after two removals.
#pragma once

#include "QELBaseUnknown.h"
#include "QELHostApi.h"

class QELPathElement;

class QEL_HOST_API QELHighlightSet : public QELBaseUnknown {
 public:
  static const char* ClassName();
  static QELMetaClass* MetaObject();

  // The object is borrowed: the set takes no reference on it.
  virtual void Insert(QELBaseUnknown* object) = 0;
  // Ends one series of insertions, so that viewers are told once.
  virtual void EndInsertions() = 0;
  // Takes out the object the path leads to; the path stays the caller's.
  virtual void Remove(QELPathElement* path) = 0;
};
