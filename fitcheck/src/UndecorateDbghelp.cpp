#include <windows.h>

#include <vector>

#include "Undecorate.h"

// dbghelp's undecorator, with its documented signature: MinGW-w64's dbghelp.h
// does not declare it.
extern "C" DWORD WINAPI UnDecorateSymbolName(PCSTR name, PSTR undecorated, DWORD size, DWORD flags);

namespace fitcheck {
namespace {
// UNDNAME_COMPLETE: access, storage, return type, calling convention, all of it.
const DWORD Complete = 0;
// Far beyond any name here; a longer reading is cut and so taken as none.
const DWORD Room = 16384;
}  // namespace

std::optional<std::string> Undecorate(const std::string& decorated) {
  if (decorated.empty() || decorated[0] != '?') {
    return std::nullopt;
  }
  std::vector<char> buffer(Room);
  const DWORD length = UnDecorateSymbolName(decorated.c_str(), buffer.data(), Room, Complete);
  if (length == 0 || length >= Room - 1) {
    return std::nullopt;
  }
  std::string undecorated(buffer.data(), length);
  // It gives the name back unchanged when it cannot read it.
  if (undecorated == decorated) {
    return std::nullopt;
  }
  return undecorated;
}

}  // namespace fitcheck
