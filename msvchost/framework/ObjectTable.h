// Every live host object, with its reference count and the label the
// transcript names it by. A count lives here, not in the object, so that a
// call on an object that is gone is caught instead of touching freed memory.
#pragma once

#include "QELHostApi.h"

class QELBaseUnknown;

namespace msvchost {

class QEL_HOST_API ObjectTable {
 public:
  static void Register(const QELBaseUnknown* object);
  static void Unregister(const QELBaseUnknown* object);
  // The new count, or -1 when the object is not live.
  static long AddReference(const QELBaseUnknown* object);
  static long RemoveReference(const QELBaseUnknown* object);
  // -1 when the object is not live.
  static long ReferenceCount(const QELBaseUnknown* object);

  // The label is copied; an object without one is "object".
  static void SetLabel(const QELBaseUnknown* object, const char* label);
  static const char* Label(const QELBaseUnknown* object);
  // Labels the object STEM#N, numbered from 1 for each stem.
  static void SetNumberedLabel(const QELBaseUnknown* object, const char* stem);

  static int LiveCount();
  // Position from 0 to LiveCount() - 1, in the order registered.
  static const QELBaseUnknown* LiveObject(int position);
};

}  // namespace msvchost
