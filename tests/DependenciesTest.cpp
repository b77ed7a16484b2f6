// What the built files need loaded besides themselves. On Windows every
// file carries its own C and C++ runtime, so that a host can load the
// plug-in with nothing from the build tools beside it.
#if defined(_WIN32)
#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>  // before the host's headers, which yield to the platform's definitions
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "loader/PluginLibrary.h"
#include "support/ExportedNames.h"
#include "support/HostWorld.h"

namespace {

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) {
    text += (text.empty() ? "" : ", ") + name;
  }
  return text;
}

TEST(Dependencies, ThePluginNeedsTheFrameworkLibrary) {
  std::string error;
  const std::vector<std::string> libraries =
      testsupport::ImportedLibraries(testsupport::PluginPath(), error);
  EXPECT_EQ(error, "");
  EXPECT_NE(std::find(libraries.begin(), libraries.end(), QEL_FRAMEWORK_FILE_NAME), libraries.end())
      << Joined(libraries);
}

#if defined(_WIN32)

std::string SystemDirectory() {
  char buffer[MAX_PATH];
  const UINT length = GetSystemDirectoryA(buffer, MAX_PATH);
  return std::string(buffer, length) + "\\";
}

std::string RunningProgram() {
  char buffer[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
  return std::string(buffer, length);
}

bool Exists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The DLLs of the compiler's own C and C++ runtime and its thread library.
bool IsCompilerRuntime(std::string library) {
  std::transform(library.begin(), library.end(), library.begin(),
                 [](unsigned char letter) { return static_cast<char>(std::tolower(letter)); });
  for (const char* prefix : {"libstdc++", "libgcc", "libwinpthread"}) {
    if (library.rfind(prefix, 0) == 0) {
      return true;
    }
  }
  return false;
}

// The plug-in and the framework may be another build's, beside each other;
// the stand-in is beside the program that loads them.
TEST(Dependencies, EachBuiltFileNeedsOnlyBuiltFilesAndTheSystem) {
  const std::string here = loader::ExecutableDirectory();
  const std::string folder = testsupport::PluginFolder();
  const std::string system = SystemDirectory();
  for (const std::string& path : {testsupport::PluginPath(), folder + QEL_FRAMEWORK_FILE_NAME,
                                  here + QEL_CORE_FILE_NAME, RunningProgram()}) {
    std::string error;
    const std::vector<std::string> libraries = testsupport::ImportedLibraries(path, error);
    EXPECT_EQ(error, "") << path;
    // Every Windows program and DLL needs the system's kernel at least.
    EXPECT_FALSE(libraries.empty()) << path;
    for (const std::string& library : libraries) {
      EXPECT_FALSE(IsCompilerRuntime(library)) << path << " needs " << library;
      EXPECT_TRUE(Exists(folder + library) || Exists(here + library) || Exists(system + library))
          << path << " needs " << library << ", which is neither among the built files nor in "
          << system;
    }
  }
}

#endif

}  // namespace
