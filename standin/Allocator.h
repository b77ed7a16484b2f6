// Control over the components' class-level allocator.
#pragma once

#include <cstddef>

#include "standin/CoreApi.h"

namespace standin {

class QEL_CORE_API Allocator {
 public:
  // The next `count` allocations give null.
  static void FailNext(int count);
  // The size of the last request, and how many were made since the last reset.
  static std::size_t LastRequestedSize();
  static long RequestCount();
  // Also gives the heap back the freed blocks kept for reuse.
  static void Reset();
};

}  // namespace standin
