// A host object as plug-ins see it, of which the stand-in knows only the
// address: the framework library, built in the plug-in's C++ ABI, makes and
// deletes it, and each of its operations comes here by that address. What
// the stand-in keeps for one of its own objects derives from StandInObject.
#pragma once

#include <memory>

#include "standin/CoreApi.h"
#include "standin/HostCore.h"

namespace standin {

// Never defined: only its address is used.
struct HostObject;

class QEL_CORE_API StandInObject {
 public:
  StandInObject() = default;
  StandInObject(const StandInObject&) = delete;
  StandInObject& operator=(const StandInObject&) = delete;
  virtual ~StandInObject() = default;

  // The host object this is the state of.
  HostObject* Object() const { return object_; }

 private:
  friend void Adopt(HostObject* object, std::unique_ptr<StandInObject> state, QelObjectKind kind,
                    bool handedOver);
  HostObject* object_ = nullptr;
};

}  // namespace standin
