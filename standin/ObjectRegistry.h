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
  // The label prefix + the source's label + suffix, as SetLabel would set it,
  // without copying the source's text. Prefix and suffix are static text.
  static void SetLabelFrom(const void* object, const char* prefix, const void* source,
                           const char* suffix);
  // Gives "<stem>#<n>", numbering per stem from 1 since the last reset.
  static std::string NextLabel(const std::string& stem);

  // Framework-internal.
  static void Register(const QELBaseUnknown* object);
  static void Unregister(const QELBaseUnknown* object);
  static void Forget(const void* object);
  // The new count, or -1 when the object is not live.
  static long AddReference(const QELBaseUnknown* object);
  static long RemoveReference(const QELBaseUnknown* object);
  // The label an object had when it was unregistered at that address.
  static std::string TakeRetiredLabel(const void* address);
  static void DropRetiredLabel(const void* address);
  static void ResetNumbering();
};

// The label of an object, "null", or its address when it was never labelled.
QEL_HOST_API std::string Describe(const void* object);

}  // namespace standin
