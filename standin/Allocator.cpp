#include "standin/Allocator.h"

#include <array>
#include <new>

// Under AddressSanitizer every block goes back to the heap at once, so that
// the sanitizer still sees each use after free.
#if defined(__SANITIZE_ADDRESS__)
#define QEL_POOL_SMALL_BLOCKS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QEL_POOL_SMALL_BLOCKS 0
#endif
#endif
#ifndef QEL_POOL_SMALL_BLOCKS
#define QEL_POOL_SMALL_BLOCKS 1
#endif

namespace standin {
namespace {

// Freed small blocks are kept by size for the next request of that size: a
// pass that frees a million path elements and makes a million again reuses
// them in place, where the heap would merge and split them again, at a cost
// that grows with the number freed. Each block starts with a header that
// says which size it is, 16 bytes to keep the object 16-byte aligned.
constexpr std::size_t HeaderSize = 16;
constexpr std::size_t SizeStep = 16;
constexpr std::size_t PooledSizes = 16;  // objects of up to 256 bytes
constexpr std::size_t NotPooled = PooledSizes;

struct FreeBlock {
  FreeBlock* next;
};

struct AllocatorState {
  int failuresLeft = 0;
  std::size_t lastSize = 0;
  long requests = 0;
  std::array<FreeBlock*, PooledSizes> pooled{};
};

AllocatorState& State() {
  static AllocatorState state;
  return state;
}

std::size_t SizeClassOf(std::size_t size) {
  const std::size_t sizeClass = (size + SizeStep - 1) / SizeStep;
  return QEL_POOL_SMALL_BLOCKS && sizeClass < PooledSizes ? sizeClass : NotPooled;
}

std::size_t& HeaderOf(void* memory) {
  return *reinterpret_cast<std::size_t*>(static_cast<char*>(memory) - HeaderSize);
}

void* Take(std::size_t size) {
  const std::size_t sizeClass = SizeClassOf(size);
  void* block = nullptr;
  if (sizeClass != NotPooled && State().pooled[sizeClass] != nullptr) {
    FreeBlock* reused = State().pooled[sizeClass];
    State().pooled[sizeClass] = reused->next;
    block = reused;
  } else {
    const std::size_t blockSize = sizeClass != NotPooled ? sizeClass * SizeStep : size;
    block = ::operator new(HeaderSize + blockSize, std::nothrow);
  }
  if (block == nullptr) {
    return nullptr;
  }
  void* memory = static_cast<char*>(block) + HeaderSize;
  HeaderOf(memory) = sizeClass;
  return memory;
}

void ReleaseBlocks() {
  for (FreeBlock*& first : State().pooled) {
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
  ReleaseBlocks();
}

void* Allocator::Allocate(std::size_t size) {
  State().lastSize = size;
  ++State().requests;
  if (State().failuresLeft > 0) {
    --State().failuresLeft;
    return nullptr;
  }
  return Take(size);
}

void Allocator::Free(void* memory) {
  if (memory == nullptr) {
    return;
  }
  const std::size_t sizeClass = HeaderOf(memory);
  void* block = static_cast<char*>(memory) - HeaderSize;
  if (sizeClass == NotPooled) {
    ::operator delete(block);
    return;
  }
  auto* freed = static_cast<FreeBlock*>(block);
  freed->next = State().pooled[sizeClass];
  State().pooled[sizeClass] = freed;
}

}  // namespace standin
