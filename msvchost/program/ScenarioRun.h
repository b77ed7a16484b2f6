// Runs a scenario's steps against the loaded plug-in and prints, per step,
// what qelhost prints: the step, what was made or ended, the selection and
// the highlight; then the reference balance of every host object.
#pragma once

#include "program/PluginModule.h"
#include "program/Scenario.h"

namespace msvchost {

// 0 when the plug-in behaved, 1 when it did not.
int RunScenario(const Scenario& scenario, const PluginModule& plugin, const char* pluginName);

}  // namespace msvchost
