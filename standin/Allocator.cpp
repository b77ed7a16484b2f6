#include "standin/Allocator.h"

#include <new>

namespace standin {
namespace {
struct AllocatorState {
  int failuresLeft = 0;
  std::size_t lastSize = 0;
  long requests = 0;
};

AllocatorState& State() {
  static AllocatorState state;
  return state;
}
}  // namespace

void Allocator::FailNext(int count) { State().failuresLeft = count; }

std::size_t Allocator::LastRequestedSize() { return State().lastSize; }

long Allocator::RequestCount() { return State().requests; }

void Allocator::Reset() {
  State().failuresLeft = 0;
  State().lastSize = 0;
  State().requests = 0;
}

void* Allocator::Allocate(std::size_t size) {
  State().lastSize = size;
  ++State().requests;
  if (State().failuresLeft > 0) {
    --State().failuresLeft;
    return nullptr;
  }
  return ::operator new(size, std::nothrow);
}

void Allocator::Free(void* memory) { ::operator delete(memory); }

}  // namespace standin
