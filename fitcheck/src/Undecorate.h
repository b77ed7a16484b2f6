// The platform's reading of a Microsoft-decorated name, by a well-kept
// undecorator: LLVM's demangler on Linux, the system's own (dbghelp's
// UnDecorateSymbolName) on Windows.
#pragma once

#include <optional>
#include <string>

namespace fitcheck {

// Null when `decorated` is no Microsoft C++ name (a C function's, say).
std::optional<std::string> Undecorate(const std::string& decorated);

}  // namespace fitcheck
