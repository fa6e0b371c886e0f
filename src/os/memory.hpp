#pragma once
// The operating system's side of memory: over-aligned blocks, and the end of
// the process at once when memory runs out. One implementation per family of
// systems: os/posix/memory.cpp, os/windows/memory.cpp.

#include <cstddef>

namespace pi {

// A block of `size` bytes at a multiple of `alignment` (a power of two), or
// null. Only release_aligned() frees it.
void* allocate_aligned(std::size_t size, std::size_t alignment) noexcept;
void release_aligned(void* block) noexcept;

// Ends the process at once through the system's fail-fast service: no scope
// is unwound, no exit handler runs, buffered output is lost.
[[noreturn]] void end_process_at_once() noexcept;

}  // namespace pi
