/*
 * Makes selectors and commands for the host and reports a selector's active command, a borrowed
 * pointer that the query hands on just as it was set.
 */
#include "standin/CommandSelector.h"

#include <memory>

#include "standin/HostCore.h"
#include "standin/internal/HostCall.h"
#include "standin/internal/Making.h"

namespace standin {

CommandSelector* CommandSelector::Make(const std::string& label) {
  return Made(std::make_unique<CommandSelector>(), QelSelectorObject, label);
}

HostObject* MakeHostCommand(const std::string& name, const std::string& label) {
  // No StandInObject stands behind a command: it is made from a label and a name alone.
  return MadeWithoutState(QelCommandObject, label, name.c_str());
}

}  // namespace standin

void* qelcore_selector_active_command(const void* selector) {
  return standin::Guarded<void*>(nullptr, [&]() -> void* {
    const standin::HostCall call;
    const auto* state = standin::StateAs<standin::CommandSelector>(selector, QelSelectorObject);
    // Without a selector state the answer is null, the same as for no active command.
    standin::HostObject* active = state == nullptr ? nullptr : state->ActivatedCommand();
    if (call.Journaled()) {
      call.Record(selector, "GetActivatedCommand", {}, standin::Describe(active));
    }
    return active;
  });
}
