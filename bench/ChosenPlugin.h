// The plug-in a benchmark measures: the one built next to it, or another
// build of the command, such as the deliberately slowed one.
#pragma once

#include <memory>
#include <string>

#include "loader/PluginLibrary.h"

namespace bench {

// `path` empty: the built plug-in. Null with the reason in `error` when the
// file cannot be loaded or its loading makes no factory entry.
std::unique_ptr<loader::PluginLibrary> LoadChosenPlugin(const std::string& path,
                                                        std::string& error);

// Takes "--plugin PATH" or "--plugin=PATH" out of the arguments into `path`;
// false with the reason in `error` when the option has no value.
bool TakePluginOption(int& argc, char** argv, std::string& path, std::string& error);

}  // namespace bench
