#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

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
  // Longer than MAX_PATH where the program lies deep: the buffer grows until
  // the name fits.
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD size = static_cast<DWORD>(buffer.size());
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), size);
    if (length == 0) {
      return ".";
    }
    if (length < size) {
      buffer.resize(length);
      break;
    }
    if (buffer.size() >= 32768) {
      return ".";
    }
    buffer.resize(buffer.size() * 2);
  }
  return std::filesystem::path(buffer).parent_path().u8string();
}

std::filesystem::path NativePath(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code code;
  fs::path absolute = fs::absolute(fs::u8path(path), code);
  if (code) {
    return fs::u8path(path);
  }
  // The \\?\ form is taken as it is written: no "/", ".." or ".".
  std::wstring text = absolute.lexically_normal().make_preferred().wstring();
  if (text.rfind(L"\\\\?\\", 0) == 0) {
    return fs::path(text);
  }
  if (text.rfind(L"\\\\", 0) == 0) {
    return fs::path(L"\\\\?\\UNC\\" + text.substr(2));
  }
  return fs::path(L"\\\\?\\" + text);
}

// FindFirstFileW, which takes the \\?\ form: the runtime's directory
// functions stop at 260 characters.
bool RegularFiles(const std::filesystem::path& folder, std::vector<std::filesystem::path>& files,
                  std::string& error) {
  WIN32_FIND_DATAW found;
  const std::wstring pattern = (folder / L"*").wstring();
  HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    if (GetLastError() == ERROR_FILE_NOT_FOUND) {
      return true;
    }
    error = "error " + std::to_string(GetLastError());
    return false;
  }
  do {
    const DWORD notAFile = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE;
    if ((found.dwFileAttributes & notAFile) == 0) {
      files.push_back(folder / found.cFileName);
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return true;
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
