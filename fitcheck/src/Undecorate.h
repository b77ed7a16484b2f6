// A Microsoft-decorated name read back, by the fit check's own reader, the
// same on every system it is built for (dbghelp under Wine does not know
// every calling convention, and LLVM's demangler is not there for Windows).
// It reads functions and variables, and refuses what it does not know rather
// than read it wrongly. It writes what LLVM's demangler writes, and the tests
// on Linux hold it to that.
#pragma once

#include <optional>
#include <string>

namespace fitcheck {

// Null when `decorated` is no Microsoft C++ name of a function or variable
// that the reader knows (a C function's, a virtual table's, a template's).
std::optional<std::string> Undecorate(const std::string& decorated);

}  // namespace fitcheck
