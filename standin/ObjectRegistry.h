// Every live host object with its reference count and its label.
//
// Counts live here rather than in the objects so that a call on an object
// that is no longer live is caught instead of corrupting memory.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "QELHostApi.h"

class QELBaseUnknown;

namespace standin {

class QEL_HOST_API ObjectRegistry {
 public:
  // -1 when the object is not live.
  static long ReferenceCount(const QELBaseUnknown* object);
  static bool IsLive(const QELBaseUnknown* object);
  static std::vector<const QELBaseUnknown*> LiveObjects();
  // Reference count of every live object, by label.
  static std::map<std::string, long> CountsByLabel();

  // Any address may be labelled, components and collections alike.
  static void SetLabel(const void* object, const std::string& label);
  // Drops the label of an address that is no component, once it is gone.
  static void Forget(const void* object);
  // Gives "<stem>#<n>", numbering per stem from 1 since the last reset.
  static std::string NextLabel(const std::string& stem);
};

// The label of an object, "null", or its address when it was never labelled.
QEL_HOST_API std::string Describe(const void* object);

}  // namespace standin
