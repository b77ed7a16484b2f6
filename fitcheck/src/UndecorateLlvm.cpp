/*
 * Reads decorated names through LLVM's Microsoft demangler and gives a text only when it reports
 * full success.
 */
#include <llvm/Demangle/Demangle.h>

#include <cstdlib>

#include "Undecorate.h"

namespace fitcheck {

std::optional<std::string> Undecorate(const std::string& decorated) {
  if (decorated.empty() || decorated[0] != '?') {
    return std::nullopt;
  }
  int status = 0;
  char* text = llvm::microsoftDemangle(decorated.c_str(), nullptr, nullptr, nullptr, &status);
  if (text == nullptr || status != llvm::demangle_success) {
    // The demangler's buffer comes from malloc and is the caller's; free accepts null.
    std::free(text);
    return std::nullopt;
  }
  std::string undecorated(text);
  std::free(text);
  return undecorated;
}

}  // namespace fitcheck
