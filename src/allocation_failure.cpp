// Running out of memory ends the process at once.
//
// Every allocation through operator new that cannot be met writes
// "memory allocation of <N> bytes failed" to standard error and ends the
// process through the system's fail-fast service (os/memory.hpp): no scope is
// unwound, no exit handler runs, and what stdout still buffers is lost. The
// nothrow forms keep their contract and return null.

#include <charconv>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <string_view>

#include "os/memory.hpp"
#include "os/streams.hpp"

namespace {

[[noreturn]] void allocation_failed(std::size_t size) noexcept {
    char text[64] = "memory allocation of ";
    std::size_t length = std::string_view{text}.size();
    length = static_cast<std::size_t>(std::to_chars(text + length, text + sizeof text, size).ptr - text);
    constexpr std::string_view tail = " bytes failed\n";
    tail.copy(text + length, tail.size());
    length += tail.size();
    pi::write_standard_error({text, length});
    pi::end_process_at_once();
}

void* allocate(std::size_t size) noexcept { return std::malloc(size == 0 ? 1 : size); }

void* allocate(std::size_t size, std::align_val_t alignment) noexcept {
    return pi::allocate_aligned(size, static_cast<std::size_t>(alignment));
}

template <class... Alignment>
void* allocate_or_end(std::size_t size, Alignment... alignment) noexcept {
    if (void* memory = allocate(size, alignment...)) return memory;
    allocation_failed(size);
}

}  // namespace

void* operator new(std::size_t size) { return allocate_or_end(size); }
void* operator new[](std::size_t size) { return allocate_or_end(size); }
void* operator new(std::size_t size, std::align_val_t alignment) { return allocate_or_end(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return allocate_or_end(size, alignment); }

void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocate(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocate(size, alignment);
}

void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { pi::release_aligned(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { pi::release_aligned(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { pi::release_aligned(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { pi::release_aligned(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept { pi::release_aligned(memory); }
void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept { pi::release_aligned(memory); }
