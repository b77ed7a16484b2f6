// The default scenario, scenarios/default.scenario, built into the program.
#pragma once

#include <string_view>

namespace hostprog {
std::string_view DefaultScenarioText();
}  // namespace hostprog
