// Which plug-in a benchmark measures: the one built next to it, or another
// build of the command, such as the deliberately slowed one (bench::LoadPlugin loads it).
#pragma once

#include <string>

namespace bench {

// Takes "--plugin PATH" or "--plugin=PATH" out of the arguments into `path`;
// false with the reason in `error` when the option has no value.
bool TakePluginOption(int& argc, char** argv, std::string& path, std::string& error);

}  // namespace bench
