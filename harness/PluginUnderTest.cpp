/*
 * Loads the plug-in's shared library, checks that this host can use it, and makes, measures and
 * ends commands through the framework's calls. Load goes from the file check through the
 * framework, the loader, the two exports and the marker to the factory entry, and gives up at the
 * first step that fails. The factory dictionary is shared by the whole process: loading fills it,
 * and creation looks its entry up there, so a plug-in must be loaded before a command can be made.
 */
#include "harness/PluginUnderTest.h"

#include <cstddef>
#include <string>
#include <vector>

#include "harness/FrameworkLibrary.h"
#include "loader/PluginFileCheck.h"
#include "standin/Allocator.h"
#include "standin/FactoryDictionary.h"
#include "standin/Framework.h"

namespace harness {
namespace {

// A bare file name is taken from the current folder, not looked up along the
// system's library paths.
std::string LoaderPath(const std::string& path) {
#if defined(_WIN32)
  // Either slash counts as a folder here, so "a\b.dll" and "a/b.dll" pass unchanged, while "b.dll"
  // becomes ".\b.dll".
  const bool bare = path.find_first_of("/\\") == std::string::npos;
  return bare ? ".\\" + path : path;
#else
  const bool bare = path.find('/') == std::string::npos;
  return bare ? "./" + path : path;
#endif
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

using Marker = int (*)();

}  // namespace

const char* PluginUnderTest::FileName() { return QEL_PLUGIN_FILE_NAME; }

// An empty folder adds no separator, so the result is the bare file name, which Load takes from
// the current folder. "out" and "out/" both give "out/" and the name.
std::string PluginUnderTest::PathIn(const std::string& folder) {
  const bool separated = folder.empty() || folder.back() == '/' || folder.back() == '\\';
  return folder + (separated ? "" : "/") + FileName();
}

std::string PluginUnderTest::DefaultPath() { return PathIn(loader::ExecutableDirectory()); }

std::unique_ptr<PluginUnderTest> PluginUnderTest::Load(const std::string& path,
                                                       std::string& error) {
  const std::string loaderPath = LoaderPath(path);
  std::string problem;
  if (!loader::CheckPluginFile(loaderPath, problem)) {
    error = "cannot load plug-in " + Quoted(path) + ": " + problem;
    return nullptr;
  }
  // The framework has to be there before the plug-in that is loaded onto it. On failure the
  // message in `error` is the one this call leaves.
  if (!AttachFrameworkFor(loaderPath, error)) {
    return nullptr;
  }
  // A plug-in still loaded from before, as it stays once its entry stands,
  // runs no initialisation now: the entry it made then must still be there.
  // A first load makes it: no entry left from before may stand for it.
  const bool resident = IsLoaded(path);
  // Residency is asked before the load below; asked after it, the file would count as loaded in
  // any case.
  if (!resident) {
    standin::FactoryDictionary::Clear();
  }
  std::string loaderError;
  std::unique_ptr<loader::PluginLibrary> library =
      loader::PluginLibrary::Load(loaderPath, loaderError);
  if (!library) {
    error = "cannot load plug-in " + Quoted(path) + ": " + loaderError;
    return nullptr;
  }
  std::vector<std::string> missing;
  // Both names are looked up before anything is reported, so that one message can name both.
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
  // Reached only when both exports were found, so the pointer called here is not null. The cast
  // relies on the marker taking no arguments and returning int.
  const int marked = reinterpret_cast<Marker>(library->Symbol(MarkerExport))();
  if (marked != 1) {
    error = Quoted(path) + " is not a plug-in of this host: its " + MarkerExport + " answers " +
            std::to_string(marked) + ", not 1";
    return nullptr;
  }
  void* entry = standin::FactoryDictionary::Find(EntryName);
  if (resident && entry == nullptr) {
    error = "plug-in " + Quoted(path) + " is still loaded, but the factory entry " +
            Quoted(EntryName) + " it made at its first load is gone";
    return nullptr;
  }
  if (!resident && entry == nullptr) {
    error = "plug-in " + Quoted(path) + " made no factory entry " + Quoted(EntryName) +
            " when it was loaded";
    return nullptr;
  }
  // The constructor is private, so std::make_unique could not reach it. Ownership of the library
  // passes to the new object; on each earlier return of null the local handle is destroyed
  // instead.
  return std::unique_ptr<PluginUnderTest>(new PluginUnderTest(std::move(library), resident));
}

bool PluginUnderTest::IsLoaded(const std::string& path) {
  return loader::PluginLibrary::IsLoaded(LoaderPath(path));
}

standin::HostObject* PluginUnderTest::CreateThroughEntry() {
  // Looked up anew for each creation, so no pointer is kept that clearing the dictionary could
  // leave stale.
  void* entry = standin::FactoryDictionary::Find(EntryName);
  return entry == nullptr ? nullptr : standin::objects::Create(entry);
}

std::size_t PluginUnderTest::MeasureInstanceSize() const {
  standin::HostObject* made = Create();
  if (made == nullptr) {
    return 0;
  }
  // Read straight after the creation and before the deletion, so that the last request is still
  // the one the creation made.
  const std::size_t size = standin::Allocator::LastRequestedSize();
  Delete(made);
  return size;
}

void PluginUnderTest::RequestDelayedDestruction(standin::HostObject* command) {
  standin::objects::RequestDelayedDestruction(command);
}

void PluginUnderTest::Delete(standin::HostObject* command) { standin::objects::Delete(command); }

// The deletion comes last, as the command must still exist to take the request.
void PluginUnderTest::End(standin::HostObject* command) {
  RequestDelayedDestruction(command);
  Delete(command);
}

}  // namespace harness
