#include "thread_locals.hpp"

#if defined(__x86_64__)
#include <cpuid.h>
#endif

#include <pthread.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

// The thunk, and what it reads: this thread's block, null until the
// thread's first access, which calls macho_make_thread_block() to make it.
extern "C" {
void* macho_tlv_thunk(macho::tlv_descriptor*);
[[gnu::tls_model("initial-exec")]] thread_local std::byte* macho_thread_block = nullptr;
std::byte* macho_make_thread_block() noexcept;
#if defined(__x86_64__)
// What the thunk's xsave stores, as dyld's takes it from CPUID leaf 0Dh:
// the bytes every component of this CPU needs, and those components; no
// bytes where the system has not turned xsave on, which saves xmm0 to
// xmm7 instead.
std::uint32_t macho_xsave_size = 0;
std::uint64_t macho_xsave_mask = 0;
#endif
}

namespace macho {
namespace {

struct thread_template {
    std::vector<std::byte> bytes;
    block_placement placement = block_placement::from_malloc;
};

// Set once by install_thread_locals(), before the program runs; read only.
thread_template the_template;

// Each thread's block, as malloc gave it, freed when its thread exits, as
// dyld frees it: by a pthread key's destructor, which runs after the
// program's own thread-exit work and not at exit(), so the main thread's
// block outlives the program's static destructors.
pthread_key_t block_key;

void free_block(void* raw) noexcept {
    macho_thread_block = nullptr;
    std::free(raw);
}

}  // namespace

void install_thread_locals(const image& program, block_placement placement) {
    std::uint64_t start = UINT64_MAX, end = 0;
    for (const section_64& section : program.sections()) {
        const std::uint32_t type = section.flags & section_type_mask;
        if (type == s_thread_local_init_function_pointers && section.size != 0)
            throw load_error("thread-local initialiser functions, which the loader does not call");
        if (type != s_thread_local_regular && type != s_thread_local_zerofill) continue;
        start = std::min(start, section.address);
        end = std::max(end, section.address + section.size);
    }
    if (start < end) {
        // Zero-fill sections were zeroed at mapping.
        const std::byte* bytes = program.at(start, end - start);
        the_template.bytes.assign(bytes, bytes + (end - start));
    }
    the_template.placement = placement;
    if (pthread_key_create(&block_key, free_block) != 0) throw load_error("no pthread key for the thread-local blocks");
#if defined(__x86_64__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0 && (ecx & bit_OSXSAVE) != 0) {
        if (__get_cpuid_count(0xd, 0, &eax, &ebx, &ecx, &edx) == 0 || ecx < 576)
            throw load_error("this CPU gives no size for xsave");
        macho_xsave_size = ecx;
        macho_xsave_mask = eax | std::uint64_t{edx} << 32;
    }
#endif

    for (const section_64& section : program.sections()) {
        if ((section.flags & section_type_mask) != s_thread_local_variables) continue;
        if (section.size % sizeof(tlv_descriptor) != 0) throw load_error("__thread_vars is not whole descriptors");
        auto* descriptor = reinterpret_cast<tlv_descriptor*>(program.at(section.address, section.size));
        for (std::size_t i = 0; i < section.size / sizeof(tlv_descriptor); ++i) {
            if (descriptor[i].offset >= std::max<std::size_t>(the_template.bytes.size(), 1))
                throw load_error("a thread-local variable past the end of the template");
            descriptor[i].thunk = macho_tlv_thunk;
        }
    }
}

}  // namespace macho

std::byte* macho_make_thread_block() noexcept {
    using macho::the_template;
    const std::size_t size = std::max<std::size_t>(the_template.bytes.size(), 1);
    const bool shifted = the_template.placement == macho::block_placement::eight_past_sixteen;
    // 24 more bytes: room to step to the next 16-byte boundary, then 8 past it.
    auto* raw = static_cast<std::byte*>(std::malloc(shifted ? size + 24 : size));
    if (raw == nullptr) std::abort();  // dyld too ends the process here
    if (pthread_setspecific(macho::block_key, raw) != 0) std::abort();
    std::byte* block = raw;
    if (shifted) {
        const auto address = reinterpret_cast<std::uintptr_t>(raw);
        block = raw + ((address + 15) / 16 * 16 + 8 - address);
    }
    std::memcpy(block, the_template.bytes.data(), the_template.bytes.size());
    macho_thread_block = block;
    return block;
}
