// Counts the bytes the process holds on the heap, through replacements of
// the global operator new and delete that the program linking this file
// makes for itself, its libraries and the plug-in alike.
#pragma once

#include <cstddef>

namespace bench {

struct HeapCounter {
  // Live now, as the allocator counts them (usable sizes).
  static std::size_t LiveBytes();
  // The most live at once since the last ResetPeak.
  static std::size_t PeakBytes();
  static void ResetPeak();
};

}  // namespace bench
