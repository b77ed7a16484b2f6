/*
 * Loads, finds and unloads DLLs through Win32 calls. A load runs only after the file check passes,
 * with the thread's error mode changed for that one call. The object it returns owns one module
 * reference, released by its destructor.
 */
#include <windows.h>

#include "loader/PluginFileCheck.h"
#include "loader/PluginLibrary.h"

namespace loader {
namespace {
// The system's own words for the last error; "%1" in them stands for the file.
std::string LastErrorText(const std::string& path) {
  // Read first, before another system call can replace it.
  const DWORD code = GetLastError();
  char* text = nullptr;
  FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
  std::string message = text == nullptr ? std::string() : std::string(text);
  // The system allocated the text; if it made none, the pointer is still null, which LocalFree
  // accepts.
  LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) {
    message.pop_back();
  }
  // The search resumes after the inserted path, so a path that itself contains %1 cannot make it
  // loop forever.
  for (std::size_t at = message.find("%1"); at != std::string::npos;
       at = message.find("%1", at + path.size())) {
    message.replace(at, 2, path);
  }
  return "error " + std::to_string(code) + (message.empty() ? "" : ": " + message);
}
}  // namespace

std::unique_ptr<PluginLibrary> PluginLibrary::Load(const std::string& path, std::string& error) {
  if (!CheckPluginFile(path, error)) {
    return nullptr;
  }
  // A file that is no DLL gives an error here, never a message box.
  DWORD previousMode = 0;
  SetThreadErrorMode(SEM_FAILCRITICALERRORS, &previousMode);
  HMODULE handle = LoadLibraryA(path.c_str());
  if (handle == nullptr) {
    // Taken before the mode is restored, since that call may change the last error.
    error = LastErrorText(path);
  }
  SetThreadErrorMode(previousMode, nullptr);
  if (handle == nullptr) {
    return nullptr;
  }
  return std::unique_ptr<PluginLibrary>(new PluginLibrary(path, handle));
}

bool PluginLibrary::IsLoaded(const std::string& path) {
  HMODULE handle = nullptr;
  // The reference count is left alone, so there is no handle to release.
  return GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, path.c_str(), &handle) !=
         0;
}

PluginLibrary::~PluginLibrary() { FreeLibrary(static_cast<HMODULE>(handle_)); }

void* PluginLibrary::Symbol(const char* name) const {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

std::string ExecutableDirectory() {
  char buffer[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
  std::string path(buffer, length);
  return path.substr(0, path.find_last_of("\\/") + 1);
}

}  // namespace loader
