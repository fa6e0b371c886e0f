#include "os/cpu_features.hpp"

#if defined(__x86_64__)
#include <cpuid.h>

#include <cstdint>

#include "os/x86_64_features.hpp"

namespace pi {
namespace {

// Read afresh at each call: a few instructions, asked a few times a run.
x86_64_feature_words read_feature_words() noexcept {
    x86_64_feature_words words;
    unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
    __cpuid(0, eax, ebx, ecx, edx);
    words.max_leaf = eax;
    __cpuid(1, eax, ebx, ecx, edx);
    words.leaf1_ecx = ecx;
    if (x86_64_has_all(words.leaf1_ecx, x86_64_bits::osxsave)) {
        // xgetbv with ECX 0, as bytes: the query is built for the baseline,
        // whose assembler need not know the instruction's name.
        std::uint32_t low = 0, high = 0;
        __asm__(".byte 0x0f, 0x01, 0xd0" : "=a"(low), "=d"(high) : "c"(0));
        words.xcr0 = (std::uint64_t{high} << 32) | low;
    }
    __cpuid_count(7, 0, eax, ebx, ecx, edx);  // never faults; the decision ignores it below leaf 7
    words.leaf7_ebx = ebx;
    return words;
}

}  // namespace

bool cpu_has_avx2() noexcept { return x86_64_features_of(read_feature_words()).avx2; }

#if !defined(PI_AVX512_FROM_SYSTEM)
// Where XCR0 shows the AVX-512 state before its first use; elsewhere the
// system's piece answers instead (os/sources.cmake defines
// PI_AVX512_FROM_SYSTEM there).
bool cpu_has_avx512f_and_dq() noexcept { return x86_64_features_of(read_feature_words()).avx512f_and_dq; }
#endif

}  // namespace pi
#endif
