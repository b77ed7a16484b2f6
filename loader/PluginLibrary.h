// Loads a plug-in file through the operating system's loader, as the host does.
#pragma once

#include <memory>
#include <string>

namespace loader {

class PluginLibrary {
 public:
  // Null, with what is wrong in `error` (the loader's own words once the file
  // passes CheckPluginFile), when the file cannot be loaded.
  static std::unique_ptr<PluginLibrary> Load(const std::string& path, std::string& error);
  // Whether the file at `path` is loaded into this process now.
  static bool IsLoaded(const std::string& path);

  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;
  // Unloads.
  ~PluginLibrary();

  // The exported symbol's address, or null.
  void* Symbol(const char* name) const;
  const std::string& Path() const { return path_; }

 private:
  PluginLibrary(std::string path, void* handle) : path_(std::move(path)), handle_(handle) {}

  std::string path_;
  void* handle_;
};

// The folder of the running executable, ending in a separator.
std::string ExecutableDirectory();

}  // namespace loader
