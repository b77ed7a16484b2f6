#include "standin/CommandSelector.h"

#include "QELCommand.h"
#include "standin/HostCall.h"
#include "standin/ObjectRegistry.h"

namespace standin {

CommandSelector::CommandSelector(const std::string& label) {
  ObjectRegistry::SetLabel(this, label);
}

QELCommand* CommandSelector::GetActivatedCommand() const {
  const HostCall call;
  if (call.Journaled()) {
    call.Record(this, "GetActivatedCommand", {}, Describe(active_));
  }
  return active_;
}

}  // namespace standin
