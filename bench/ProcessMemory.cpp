#include "ProcessMemory.h"

#include <fstream>
#include <string>

namespace bench {
namespace {

// A "Name:  1234 kB" line of /proc/self/status, in bytes.
std::size_t StatusBytes(const std::string& name) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.compare(0, name.size() + 1, name + ":") == 0) {
      return static_cast<std::size_t>(std::stoull(line.substr(name.size() + 1))) * 1024;
    }
  }
  return 0;
}

}  // namespace

std::size_t ProcessMemory::ResidentBytes() { return StatusBytes("VmRSS"); }

std::size_t ProcessMemory::PeakResidentBytes() { return StatusBytes("VmHWM"); }

bool ProcessMemory::ResetPeak() {
  // "5" resets the peak resident size (Linux 4.0 and later).
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return static_cast<bool>(clear);
}

}  // namespace bench
