#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <filesystem>

#include "Platform.h"

namespace fitcheck {
namespace {
std::string Utf8(const wchar_t* text) { return std::filesystem::path(text).u8string(); }
}  // namespace

// From the wide command line: the narrow one is in the system's code page,
// which may not hold every character of a folder's name.
std::vector<std::string> Arguments(int /*argc*/, char** /*argv*/) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  for (int index = 1; wide != nullptr && index < count; ++index) {
    arguments.push_back(Utf8(wide[index]));
  }
  LocalFree(wide);
  return arguments;
}

std::string ProgramFolder() {
  wchar_t buffer[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
  if (length == 0 || length == MAX_PATH) {
    return ".";
  }
  return std::filesystem::path(std::wstring(buffer, length)).parent_path().u8string();
}

std::string SystemFolder() {
  wchar_t buffer[MAX_PATH];
  const UINT length = GetSystemDirectoryW(buffer, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) {
    return {};
  }
  return Utf8(std::wstring(buffer, length).c_str());
}

}  // namespace fitcheck

namespace fitcheck {

void PlainLineEnds() {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

}  // namespace fitcheck
