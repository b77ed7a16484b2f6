// Reads the names a built library exports, from the file itself: the dynamic
// symbol table of an ELF file, or the export directory of a PE file.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

// Defined, visible function and object names, sorted. Empty with `error`
// set when the file is missing or not an ELF64 or PE32+ library.
std::vector<std::string> ExportedNames(const std::string& path, std::string& error);

}  // namespace testsupport
