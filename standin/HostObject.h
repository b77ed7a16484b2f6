// A host object as plug-ins see it, of which the stand-in knows only the
// address: the framework library, built in the plug-in's C++ ABI, makes and
// deletes it, and each of its operations comes here by that address. What
// the stand-in keeps for one of its own objects derives from StandInObject.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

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

  // States are made and freed by the million (one per path element): their
  // blocks are kept for the next state of the same size.
  static void* operator new(std::size_t size);
  static void operator delete(void* memory, std::size_t size) noexcept;

  // The host object this is the state of.
  HostObject* Object() const { return object_; }

  // A label made from another object's when asked for, for an object given
  // none of its own; empty for none. LabelSource is that other object.
  virtual std::string DerivedLabel() const { return {}; }
  virtual const HostObject* LabelSource() const { return nullptr; }

 private:
  friend void Adopt(HostObject* object, std::unique_ptr<StandInObject> state, QelObjectKind kind,
                    bool handedOver);
  HostObject* object_ = nullptr;
};

}  // namespace standin
