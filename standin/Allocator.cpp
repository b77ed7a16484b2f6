#include "standin/Allocator.h"

#include <array>
#include <new>

#include "standin/HostObject.h"
#include "standin/internal/HostAllocation.h"

// Under AddressSanitizer every block goes back to the heap at once, so that
// the sanitizer still sees each use after free.
#if defined(__SANITIZE_ADDRESS__)
#define QEL_REUSE_BLOCKS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QEL_REUSE_BLOCKS 0
#endif
#endif
#ifndef QEL_REUSE_BLOCKS
#define QEL_REUSE_BLOCKS 1
#endif

namespace standin {
namespace {

// Freed reusable blocks, of host objects and of the stand-in's states, are
// kept by size, in steps of 16 bytes up to 256. A notification that
// highlights 10^6 elements frees 10^6 path elements and makes as many again.
// With the states' blocks given back to the heap (and each path's label
// made at once), the speed section's time per insertion at 10^6 entries was
// 1.9-2.2 times that at 10^3; with both kept, 1.4.
constexpr std::size_t SizeStep = 16;
constexpr std::size_t ReusedSizes = 17;

struct FreeBlock {
  FreeBlock* next;
};

struct AllocatorState {
  int failuresLeft = 0;
  std::size_t lastSize = 0;
  long requests = 0;
  std::array<FreeBlock*, ReusedSizes> reusable{};
};

AllocatorState& State() {
  static AllocatorState state;
  return state;
}

// Which list a block of this size goes to; ReusedSizes for none.
std::size_t SizeClassOf(std::size_t size) {
  const std::size_t sizeClass = (size + SizeStep - 1) / SizeStep;
  return QEL_REUSE_BLOCKS && sizeClass > 0 && sizeClass < ReusedSizes ? sizeClass : ReusedSizes;
}

// Counts the request; false when it is to fail.
bool Request(std::size_t size) {
  State().lastSize = size;
  ++State().requests;
  if (State().failuresLeft > 0) {
    --State().failuresLeft;
    return false;
  }
  return true;
}

void ReleaseReusableBlocks() {
  for (FreeBlock*& first : State().reusable) {
    while (first != nullptr) {
      FreeBlock* next = first->next;
      ::operator delete(first);
      first = next;
    }
  }
}

}  // namespace

void Allocator::FailNext(int count) { State().failuresLeft = count; }

std::size_t Allocator::LastRequestedSize() { return State().lastSize; }

long Allocator::RequestCount() { return State().requests; }

void Allocator::Reset() {
  State().failuresLeft = 0;
  State().lastSize = 0;
  State().requests = 0;
  ReleaseReusableBlocks();
}

void* AllocateHostBlock(std::size_t size) noexcept {
  return Request(size) ? ::operator new(size, std::nothrow) : nullptr;
}

void FreeHostBlock(void* memory) noexcept { ::operator delete(memory); }

void* AllocateReusableHostBlock(std::size_t size) noexcept {
  return Request(size) ? TakeReusableBlock(size) : nullptr;
}

void* TakeReusableBlock(std::size_t size) noexcept {
  const std::size_t sizeClass = SizeClassOf(size);
  if (sizeClass == ReusedSizes) {
    return ::operator new(size, std::nothrow);
  }
  if (FreeBlock* reused = State().reusable[sizeClass]) {
    State().reusable[sizeClass] = reused->next;
    return reused;
  }
  return ::operator new(sizeClass* SizeStep, std::nothrow);
}

void KeepReusableBlock(void* memory, std::size_t size) noexcept {
  const std::size_t sizeClass = SizeClassOf(size);
  if (memory == nullptr || sizeClass == ReusedSizes) {
    ::operator delete(memory);
    return;
  }
  State().reusable[sizeClass] = new (memory) FreeBlock{State().reusable[sizeClass]};
}

void* StandInObject::operator new(std::size_t size) {
  void* memory = TakeReusableBlock(size);
  if (memory == nullptr) {
    throw std::bad_alloc();
  }
  return memory;
}

void StandInObject::operator delete(void* memory, std::size_t size) noexcept {
  KeepReusableBlock(memory, size);
}

}  // namespace standin
