// The framework build that plug-ins run on, one per process: the library of
// the host's classes compiled in the plug-in's C++ ABI. The stand-in makes
// its objects through it, and calls C++ code of that ABI, the plug-in's own
// operations among it, only through it.
#pragma once

#include <string>

#include "standin/CoreApi.h"
#include "standin/HostCore.h"
#include "standin/HostObject.h"

namespace standin {

class QEL_CORE_API Framework {
 public:
  // False, with why in `error`, when another framework is attached already or
  // this one was built against another stand-in. Attaching the same one again
  // changes nothing.
  static bool Attach(const QelFramework* framework, std::string& error);
};

// The host's calls of a host object's virtual operations, as the host makes
// them: a plug-in's command ends with RequestDelayedDestruction and deletion.
namespace objects {
// What the creation function found in the factory dictionary gives.
QEL_CORE_API HostObject* Create(void* creationFunction);
QEL_CORE_API void RequestDelayedDestruction(HostObject* command);
QEL_CORE_API void Delete(HostObject* object);
QEL_CORE_API unsigned long Release(HostObject* object);
QEL_CORE_API const void* MetaObjectOf(HostObject* object);
QEL_CORE_API const char* MetaNameOf(HostObject* object);
QEL_CORE_API int IsAKindOf(HostObject* object, const char* className);
}  // namespace objects

}  // namespace standin
