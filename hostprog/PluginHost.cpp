/*
 * Turns a plug-in file into something that can make commands. Load brings the library in, checks
 * its two exports and then the factory entry its loading made, and hands back a host that owns the
 * library. CreateCommand calls that entry, EndCommand disposes of a command, and the destructor
 * unloads the library.
 */
#include "hostprog/PluginHost.h"

#include <string>
#include <vector>

#include "hostprog/ChildProcess.h"

namespace hostprog {
namespace {

// A bare file name is taken from the current folder, not looked up along the
// system's library paths.
std::string LoaderPath(const std::string& path) {
#if defined(_WIN32)
  const bool bare = path.find_first_of("/\\") == std::string::npos;
  return bare ? ".\\" + path : path;
#else
  const bool bare = path.find('/') == std::string::npos;
  return bare ? "./" + path : path;
#endif
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

std::unique_ptr<PluginHost> PluginHost::Load(const std::string& path, std::string& error) {
  ReportPhase("while loading the plug-in");
  // Looked up before the load: an entry that was already there cannot be credited to this plug-in,
  // so it is refused below just like a missing one.
  const bool enteredBefore = standin::FactoryDictionary::Find(EntryName) != nullptr;
  std::string loaderError;
  std::unique_ptr<loader::PluginLibrary> library =
      loader::PluginLibrary::Load(LoaderPath(path), loaderError);
  if (!library) {
    error = "cannot load plug-in " + Quoted(path) + ": " + loaderError;
    return nullptr;
  }
  std::vector<std::string> missing;
  for (const char* name : {CreationExport, MarkerExport}) {
    if (library->Symbol(name) == nullptr) {
      missing.emplace_back(name);
    }
  }
  if (missing.size() == 2) {
    error =
        Quoted(path) + " is not a plug-in: it exports neither " + missing[0] + " nor " + missing[1];
    return nullptr;
  }
  if (missing.size() == 1) {
    error = Quoted(path) + " is not a plug-in: it does not export " + missing[0];
    return nullptr;
  }
  void* entry = standin::FactoryDictionary::Find(EntryName);
  if (entry == nullptr || enteredBefore) {
    error = "plug-in " + Quoted(path) + " made no factory entry " + Quoted(EntryName) +
            " when it was loaded";
    return nullptr;
  }
  // The constructor is private, which std::make_unique could not reach. On the earlier returns the
  // local `library` is released instead.
  return std::unique_ptr<PluginHost>(
      new PluginHost(std::move(library), reinterpret_cast<standin::CreationFunction>(entry)));
}

PluginHost::~PluginHost() {
  // Unloading runs the plug-in's own teardown.
  ReportPhase("in teardown, after the last step");
  // Reset here, after the phase is reported; entry_ must not be called from now on.
  library_.reset();
}

QELBaseUnknown* PluginHost::CreateCommand() const { return entry_(); }

// Takes over `command`, which must not be null and is gone on return.
void PluginHost::EndCommand(QELCommand* command) {
  command->RequestDelayedDestruction();
  delete command;
}

}  // namespace hostprog
