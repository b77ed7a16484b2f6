/*
 * Routes the global new and delete operators through malloc and free while keeping the bytes now
 * live and their peak. Allocation adds a block's usable size and release subtracts it, so both
 * figures can exceed the sizes asked for.
 */
#include "HeapCounter.h"

#include <malloc.h>

#include <cstdlib>
#include <new>

namespace {

std::size_t live = 0;
std::size_t peak = 0;

void* Allocate(std::size_t size) noexcept {
  // malloc may return null for 0 bytes, which would look like a failure; operator new has to give
  // a real pointer.
  void* memory = std::malloc(size == 0 ? 1 : size);
  if (memory != nullptr) {
    live += malloc_usable_size(memory);
    // From 100 live and a peak of 100, freeing 40 and taking 30 leaves 90 live and the peak at
    // 100.
    peak = live > peak ? live : peak;
  }
  return memory;
}

void Free(void* memory) noexcept {
  if (memory != nullptr) {
    // The size has to be read while the block is still allocated.
    live -= malloc_usable_size(memory);
    std::free(memory);
  }
}

void* AllocateOrThrow(std::size_t size) {
  void* memory = Allocate(size);
  if (memory == nullptr) {
    throw std::bad_alloc();
  }
  return memory;
}

}  // namespace

namespace bench {

std::size_t HeapCounter::LiveBytes() { return live; }
std::size_t HeapCounter::PeakBytes() { return peak; }
// Starts from what is live, not from 0, since blocks already held count towards the next peak.
void HeapCounter::ResetPeak() { peak = live; }

}  // namespace bench

// Visible to the libraries and the plug-in, which take their operator new
// from the program.
#define QEL_REPLACEMENT __attribute__((visibility("default")))

QEL_REPLACEMENT void* operator new(std::size_t size) { return AllocateOrThrow(size); }
QEL_REPLACEMENT void* operator new[](std::size_t size) { return AllocateOrThrow(size); }
QEL_REPLACEMENT void* operator new(std::size_t size, const std::nothrow_t& /*tag*/) noexcept {
  return Allocate(size);
}
QEL_REPLACEMENT void* operator new[](std::size_t size, const std::nothrow_t& /*tag*/) noexcept {
  return Allocate(size);
}
QEL_REPLACEMENT void operator delete(void* memory) noexcept { Free(memory); }
QEL_REPLACEMENT void operator delete[](void* memory) noexcept { Free(memory); }
QEL_REPLACEMENT void operator delete(void* memory, std::size_t /*size*/) noexcept { Free(memory); }
QEL_REPLACEMENT void operator delete[](void* memory, std::size_t /*size*/) noexcept {
  Free(memory);
}
QEL_REPLACEMENT void operator delete(void* memory, const std::nothrow_t& /*tag*/) noexcept {
  Free(memory);
}
QEL_REPLACEMENT void operator delete[](void* memory, const std::nothrow_t& /*tag*/) noexcept {
  Free(memory);
}
