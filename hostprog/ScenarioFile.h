// Reads a scenario file: a regular file only, never more than the limit.
#pragma once

#include <string>

namespace hostprog {

// False, with the reason in `error`, when the file is not one to read or
// cannot be read whole.
bool ReadScenarioFile(const std::string& path, std::string& text, std::string& error);

}  // namespace hostprog
