/*
 * Serves over-aligned blocks from the C heap, and ends the process with abort().
 */
#include "os/memory.hpp"

#include <cstdlib>

namespace pi {

void* allocate_aligned(std::size_t size, std::size_t alignment) noexcept {
    // Size 100 at alignment 64: 163 / 64 * 64 = 128.
    const std::size_t rounded = (size + alignment - 1) / alignment * alignment;  // aligned_alloc wants a multiple
    // A sum that wrapped round comes out below size and gives null; size 0 takes one whole
    // alignment.
    return rounded < size ? nullptr : std::aligned_alloc(alignment, rounded == 0 ? alignment : rounded);
}

void release_aligned(void* block) noexcept { std::free(block); }

void end_process_at_once() noexcept { std::abort(); }

}  // namespace pi
