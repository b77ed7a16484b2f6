// Component factories by name, for QELInstantiateComponent.
#pragma once

#include <functional>
#include <string>

#include "QELHostApi.h"

class QELBaseUnknown;

namespace standin {

// Makes a new component holding one reference, or gives null.
using ComponentFactory = std::function<QELBaseUnknown*()>;

class QEL_HOST_API ComponentRegistry {
 public:
  static void Register(const std::string& name, ComponentFactory factory);
  static void Unregister(const std::string& name);
  // The creation with this number (from 1, counted since the last reset)
  // fails as if the component could not be made.
  static void FailCreation(int number);
  static int CreationsAsked();
  static void Reset();
};

}  // namespace standin
