// What the fit check asks of the system it runs on.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace fitcheck {

// The command line's arguments in UTF-8, the program's name left out.
std::vector<std::string> Arguments(int argc, char** argv);
// The folder of the running program, in UTF-8.
std::string ProgramFolder();
// A path given in UTF-8 as the system's file functions take it: on Windows
// absolute, in the \\?\ form, which lifts the limit of 260 characters.
std::filesystem::path NativePath(const std::string& path);
// The regular files of a folder, each as the folder's path joined with its
// name. False, with the system's reason in `error`, when it cannot be read.
bool RegularFiles(const std::filesystem::path& folder, std::vector<std::filesystem::path>& files,
                  std::string& error);
// The folder of the system's own DLLs; empty on a system that has none.
std::string SystemFolder();
// Standard output and error write "\n" as it is, on every system.
void PlainLineEnds();

}  // namespace fitcheck
