/*
 * Reads a file in blocks into a string, refusing special files before opening them and stopping as
 * soon as the size limit would be passed.
 */
#include "hostprog/ScenarioFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "hostprog/Limits.h"
#include "loader/FileKind.h"

namespace hostprog {

bool ReadScenarioFile(const std::string& path, std::string& text, std::string& error) {
  // A FIFO or a device is never opened: opening may block, reading may not end.
  std::string kind;
  if (loader::KindOfFile(path, kind) == loader::FileKind::Other) {
    error = "it is " + kind + ", not a scenario file";
    return false;
  }
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    error = std::strerror(errno);
    return false;
  }
  const std::string tooLarge = "it is larger than a scenario file may be, " +
                               std::to_string(limits::ScenarioBytes) + " bytes";
  char buffer[65536];
  std::size_t count = 0;
  while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    // Checked before appending, so a file of exactly the limit passes. Whatever `text` held on
    // entry counts too, and after a failure it may hold part of the file.
    if (text.size() + count > limits::ScenarioBytes) {
      std::fclose(file);
      error = tooLarge;
      return false;
    }
    text.append(buffer, count);
  }
  const bool failed = std::ferror(file) != 0;
  // Saved before fclose, which may change errno.
  const int reason = errno;
  std::fclose(file);
  if (failed) {
    error = std::strerror(reason);
    return false;
  }
  return true;
}

}  // namespace hostprog
