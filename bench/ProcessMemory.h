// The resident memory of this process, from /proc/self (Linux).
#pragma once

#include <cstddef>

namespace bench {

struct ProcessMemory {
  // 0 when /proc/self/status cannot be read.
  static std::size_t ResidentBytes();
  // The most resident since start, or since the last ResetPeak.
  static std::size_t PeakResidentBytes();
  // Sets the peak to what is resident now; false when the kernel refuses.
  static bool ResetPeak();
};

}  // namespace bench
