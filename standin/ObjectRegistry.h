// Every live host object with its reference count, its kind and its label;
// for the stand-in's own objects, their state too.
//
// Counts live here rather than in the objects so that a call on an object
// that is no longer live is caught instead of corrupting memory. Of each
// count, the part the host holds itself is kept apart, so that a plug-in that
// releases more than it took is caught before the object goes.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "standin/CoreApi.h"
#include "standin/HostObject.h"

namespace standin {

class QEL_CORE_API ObjectRegistry {
 public:
  // -1 when the object is not live.
  static long ReferenceCount(const void* object);
  static bool IsLive(const void* object);
  static std::vector<HostObject*> LiveObjects();
  // Reference count of every live object, by label.
  static std::map<std::string, long> CountsByLabel();

  // Any address may be labelled, components and collections alike.
  static void SetLabel(const void* object, const std::string& label);
  // Drops the label of an address that is no component, once it is gone.
  static void Forget(const void* object);
  // Gives "<stem>#<n>", numbering per stem from 1 since the last reset.
  static std::string NextLabel(const std::string& stem);

  // The host's own references, kept apart from the plug-in's: one more, and
  // one given back. The last reference given back deletes the object.
  static void AddHostReference(HostObject* object);
  static void ReleaseHostReference(HostObject* object);
};

// The label of an object, "null", or its address when it was never labelled.
QEL_CORE_API std::string Describe(const void* object);

}  // namespace standin
