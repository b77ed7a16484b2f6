#include "harness/FrameworkLibrary.h"

#include <memory>
#include <vector>

#include "loader/FileKind.h"
#include "loader/PluginLibrary.h"
#include "standin/Framework.h"
#include "standin/HostCore.h"

namespace harness {
namespace {

// Keeps the trailing separator so that a file name can be appended directly: "plugins/a.so" gives
// "plugins/", and a bare "a.so" gives an empty string.
std::string FolderOf(const std::string& path) {
#if defined(_WIN32)
  const std::size_t separator = path.find_last_of("/\\");
#else
  const std::size_t separator = path.find_last_of('/');
#endif
  return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

// Loaded for good: the objects the stand-in keeps were made by its code.
std::vector<std::unique_ptr<loader::PluginLibrary>>& Loaded() {
  // The vector is allocated and never deleted, so no static destructor unloads the library when
  // the process exits.
  static auto* loaded = new std::vector<std::unique_ptr<loader::PluginLibrary>>();
  return *loaded;
}

bool Attach(const std::string& path, std::string& error) {
  std::string loaderError;
  std::unique_ptr<loader::PluginLibrary> library = loader::PluginLibrary::Load(path, loaderError);
  if (!library) {
    error = "cannot load the host framework \"" + path + "\": " + loaderError;
    return false;
  }
  auto entry = reinterpret_cast<QelFrameworkEntry>(library->Symbol(QEL_FRAMEWORK_ENTRY_NAME));
  if (entry == nullptr) {
    error = "\"" + path + "\" is no host framework: it does not export " + QEL_FRAMEWORK_ENTRY_NAME;
    return false;
  }
  std::string attachError;
  // The library is kept only after this succeeds; on failure the local pointer lets go of it on
  // return.
  if (!standin::Framework::Attach(entry(), attachError)) {
    error = "cannot use the host framework \"" + path + "\": " + attachError;
    return false;
  }
  // The first load stays; a later one of the same file only counted up.
  if (Loaded().empty()) {
    Loaded().push_back(std::move(library));
  }
  return true;
}

}  // namespace

const char* FrameworkFileName() { return QEL_FRAMEWORK_FILE_NAME; }

bool AttachFrameworkFor(const std::string& pluginPath, std::string& error) {
  const std::string beside = FolderOf(pluginPath) + FrameworkFileName();
  std::string kind;
  // The choice rests on the kind of file alone. If the one beside the plug-in is a regular file
  // but fails to load, that is the error reported, and the program's folder is not tried.
  const std::string path = loader::KindOfFile(beside, kind) == loader::FileKind::Regular
                               ? beside
                               : loader::ExecutableDirectory() + FrameworkFileName();
  return Attach(path, error);
}

}  // namespace harness
