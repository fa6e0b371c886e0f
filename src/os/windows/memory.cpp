#include "os/memory.hpp"

#include <malloc.h>
#include <windows.h>

#include <cstdint>

namespace pi {

void* allocate_aligned(std::size_t size, std::size_t alignment) noexcept {
    return _aligned_malloc(size == 0 ? 1 : size, alignment);
}

void release_aligned(void* block) noexcept { _aligned_free(block); }

// __fastfail(FAST_FAIL_FATAL_APP_EXIT), which these headers lack: on x86-64
// it is interrupt 0x29 with the code in ecx, on 64-bit ARM the breakpoint
// 0xF003 with the code in x0. The system ends the process there, with no
// handler run.
void end_process_at_once() noexcept {
#if defined(__aarch64__)
    __asm__ volatile("mov x0, %0\n\tbrk #0xF003" : : "r"(std::uint64_t{FAST_FAIL_FATAL_APP_EXIT}) : "x0", "memory");
#else
    __asm__ volatile("int $0x29" : : "c"(FAST_FAIL_FATAL_APP_EXIT) : "memory");
#endif
    __builtin_unreachable();
}

}  // namespace pi
