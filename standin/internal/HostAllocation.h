// The blocks behind the class-level allocator of host objects
// (framework-internal): counted, and made to fail on request (Allocator.h).
#pragma once

#include <cstddef>

namespace standin {

// Null when the allocation is made to fail or no memory is to be had.
void* AllocateHostBlock(std::size_t size) noexcept;
void FreeHostBlock(void* memory) noexcept;
// The same, for objects freed with their size: the block is taken from those
// kept by KeepReusableBlock.
void* AllocateReusableHostBlock(std::size_t size) noexcept;
// Blocks kept for the next request of their size, neither counted nor made
// to fail: for host objects freed with their size and the stand-in's own
// states. Null only when no memory is to be had.
void* TakeReusableBlock(std::size_t size) noexcept;
void KeepReusableBlock(void* memory, std::size_t size) noexcept;

}  // namespace standin
