/*
 * Wraps dlopen and its companions: a library object holds one handle from a successful load and
 * closes it when destroyed.
 */
#include <dlfcn.h>
#include <unistd.h>

#include <climits>

#include "loader/PluginFileCheck.h"
#include "loader/PluginLibrary.h"

namespace loader {

std::unique_ptr<PluginLibrary> PluginLibrary::Load(const std::string& path, std::string& error) {
  if (!CheckPluginFile(path, error)) {
    return nullptr;
  }
  // Clears any older error, so that the text read below belongs to this dlopen.
  dlerror();
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = dlerror();
    error = reason == nullptr ? "unknown loader error" : reason;
    return nullptr;
  }
  return std::unique_ptr<PluginLibrary>(new PluginLibrary(path, handle));
}

bool PluginLibrary::IsLoaded(const std::string& path) {
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr) {
    return false;
  }
  // With RTLD_NOLOAD a hit still adds a reference, which is given back here.
  dlclose(handle);
  return true;
}

PluginLibrary::~PluginLibrary() { dlclose(handle_); }

void* PluginLibrary::Symbol(const char* name) const { return dlsym(handle_, name); }

std::string ExecutableDirectory() {
  char buffer[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) {
    return "./";
  }
  // readlink adds no terminating null, so the length bounds the string.
  std::string path(buffer, static_cast<std::size_t>(length));
  // /opt/app/host gives /opt/app/.
  return path.substr(0, path.find_last_of('/') + 1);
}

}  // namespace loader
