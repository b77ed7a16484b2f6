// What is checked before a file goes to the operating system's loader, which
// may crash on a damaged file instead of failing: that it is a regular,
// readable file, a shared library of this system's format, for x86-64.
#pragma once

#include <string>

namespace loader {

// False, with what is wrong in `problem`, when the file at `path` is not one
// the loader should be given. A file that does not exist passes, so that the
// loader says so in its own words.
bool CheckPluginFile(const std::string& path, std::string& problem);

}  // namespace loader
