// The global allocation functions, on the process heap: there is no C++
// runtime to provide them. A failed allocation gives null; nothing here throws.
#include <stddef.h>

#include "Kernel32.h"

void* operator new(size_t bytes) { return HeapAlloc(GetProcessHeap(), 0, bytes == 0 ? 1 : bytes); }
void* operator new[](size_t bytes) { return operator new(bytes); }
void operator delete(void* memory) noexcept {
  if (memory != nullptr) {
    HeapFree(GetProcessHeap(), 0, memory);
  }
}
void operator delete[](void* memory) noexcept { operator delete(memory); }
void operator delete(void* memory, size_t /*bytes*/) noexcept { operator delete(memory); }
void operator delete[](void* memory, size_t /*bytes*/) noexcept { operator delete(memory); }
