// The framework library that plug-ins run on: the host's classes in the
// plug-in's C++ ABI. It is loaded and attached to the stand-in once for the
// process, before the first plug-in, so that the host's objects exist before
// any plug-in code runs, and never unloaded, since they are made by its code.
#pragma once

#include <string>

namespace harness {

// The one the system's loader gives the plug-in at `pluginPath`: the file
// beside it, else the file beside the running program. False, with what is
// wrong in `error`, when neither loads or attaches.
bool AttachFrameworkFor(const std::string& pluginPath, std::string& error);

// The file name of the framework library on this system.
const char* FrameworkFileName();

}  // namespace harness
