/*
 * Answers the fit check's questions of the system from POSIX calls, /proc and std::filesystem,
 * each function standing alone with no shared state.
 */
#include <unistd.h>

#include <climits>
#include <system_error>

#include "Platform.h"

namespace fitcheck {

std::vector<std::string> Arguments(int argc, char** argv) {
  // With `argc` 0 nothing is skipped, so the range is empty and does not start past its end.
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

std::string ProgramFolder() {
  char buffer[PATH_MAX];
  // readlink writes no terminating null, so the returned length alone marks the path's end.
  const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) {
    return ".";
  }
  const std::string path(buffer, static_cast<std::size_t>(length));
  return path.substr(0, path.find_last_of('/'));
}

std::filesystem::path NativePath(const std::string& path) { return std::filesystem::u8path(path); }

bool RegularFiles(const std::filesystem::path& folder, std::vector<std::filesystem::path>& files,
                  std::string& error) {
  std::error_code code;
  std::filesystem::directory_iterator entries(folder, code);
  if (code) {
    error = code.message();
    return false;
  }
  for (const std::filesystem::directory_entry& entry : entries) {
    std::error_code ignored;
    // An entry whose kind cannot be read is left out, without failing the whole listing.
    if (entry.is_regular_file(ignored)) {
      files.push_back(entry.path());
    }
  }
  return true;
}

std::string SystemFolder() { return {}; }

void PlainLineEnds() {}

}  // namespace fitcheck
