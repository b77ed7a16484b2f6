// Reads a built library's dynamic-link tables from the file itself: the
// dynamic section and symbol table of an ELF file, the export and import
// directories of a PE file (with the fit check's reader, fitcheck/src/PeFile.h).
#pragma once

#include <string>
#include <vector>

namespace testsupport {

// Defined, visible function and object names, sorted. Empty with `error`
// set when the file is missing or not an ELF64 or PE library.
std::vector<std::string> ExportedNames(const std::string& path, std::string& error);

// The libraries the file needs loaded before it, as the file names them
// (ELF DT_NEEDED entries; PE imports, delay-loaded ones included), sorted.
// Empty with `error` set as above.
std::vector<std::string> ImportedLibraries(const std::string& path, std::string& error);

}  // namespace testsupport
