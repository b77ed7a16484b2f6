// A command selector whose active command is set from outside (borrowed).
#pragma once

#include <string>

#include "standin/CoreApi.h"
#include "standin/HostObject.h"

namespace standin {

class QEL_CORE_API CommandSelector : public StandInObject {
 public:
  // The host holds its one reference; null when it cannot be made.
  static CommandSelector* Make(const std::string& label);

  // A command, or null for none.
  void SetActivatedCommand(HostObject* command) { active_ = command; }
  HostObject* ActivatedCommand() const { return active_; }

 private:
  HostObject* active_ = nullptr;
};

// A QELCommand of the host's own, named `name`: one the selector can make
// active. The host holds its one reference; null when it cannot be made.
QEL_CORE_API HostObject* MakeHostCommand(const std::string& name, const std::string& label);

}  // namespace standin
