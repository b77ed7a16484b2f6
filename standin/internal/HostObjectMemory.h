// The class-level allocator of host objects (framework-internal), journaled
// as QELBaseUnknown's operator new and delete are. A class of the framework
// whose objects are freed with their size passes `reusable`, so that their
// blocks are kept for the next of its kind.
#pragma once

#include <cstddef>

namespace standin {

void* NewHostObject(std::size_t size, bool reusable) noexcept;
void DeleteHostObject(void* memory, std::size_t size, bool reusable) noexcept;

}  // namespace standin
