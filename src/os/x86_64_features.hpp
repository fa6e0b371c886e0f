#pragma once
// Which of the wide x86-64 instruction sets that the sampling paths ask
// about a thread may use, decided from the words that the CPU gives through
// cpuid and xgetbv. An instruction set counts only where the CPU has it and
// the system saves its registers for every thread, which the system says in
// XCR0 once it has set CPUID.1:ECX.OSXSAVE.
//
// The decision is a function of the words alone, on any architecture; the
// words are read in os/cpu_features.cpp.

#include <cstdint>

namespace pi {

struct x86_64_feature_words {
    std::uint32_t max_leaf = 0;   // CPUID.0:EAX, the highest basic leaf
    std::uint32_t leaf1_ecx = 0;  // CPUID.1:ECX
    // XCR0, the register state that the system saves; meaningful only where
    // leaf1_ecx has OSXSAVE, and read only there, since xgetbv faults
    // otherwise.
    std::uint64_t xcr0 = 0;
    // CPUID.(7,0):EBX; meaningful only where max_leaf is at least 7. A CPU
    // asked for a leaf above its highest answers with another leaf's words.
    std::uint32_t leaf7_ebx = 0;
};

struct x86_64_features {
    bool avx2 = false;
    bool avx512f_and_dq = false;  // and AVX2, which code built for AVX-512 may also use
};

namespace x86_64_bits {
inline constexpr std::uint32_t osxsave = 1U << 27;  // in leaf1_ecx
inline constexpr std::uint32_t avx = 1U << 28;      // in leaf1_ecx
inline constexpr std::uint64_t sse_state = 1U << 1;
inline constexpr std::uint64_t ymm_state = 1U << 2;        // the upper halves of YMM0-15
inline constexpr std::uint64_t opmask_state = 1U << 5;     // k0-k7
inline constexpr std::uint64_t zmm_hi256_state = 1U << 6;  // the upper halves of ZMM0-15
inline constexpr std::uint64_t hi16_zmm_state = 1U << 7;   // ZMM16-31
inline constexpr std::uint32_t avx2 = 1U << 5;             // in leaf7_ebx
inline constexpr std::uint32_t avx512f = 1U << 16;         // in leaf7_ebx
inline constexpr std::uint32_t avx512dq = 1U << 17;        // in leaf7_ebx
}  // namespace x86_64_bits

constexpr bool x86_64_has_all(std::uint64_t word, std::uint64_t bits) noexcept { return (word & bits) == bits; }

constexpr x86_64_features x86_64_features_of(const x86_64_feature_words& words) noexcept {
    namespace bits = x86_64_bits;
    if (!x86_64_has_all(words.leaf1_ecx, bits::osxsave | bits::avx)) return {};
    if (!x86_64_has_all(words.xcr0, bits::sse_state | bits::ymm_state)) return {};
    if (words.max_leaf < 7) return {};
    x86_64_features features;
    features.avx2 = x86_64_has_all(words.leaf7_ebx, bits::avx2);
    features.avx512f_and_dq =
        features.avx2 &&
        x86_64_has_all(words.xcr0, bits::opmask_state | bits::zmm_hi256_state | bits::hi16_zmm_state) &&
        x86_64_has_all(words.leaf7_ebx, bits::avx512f | bits::avx512dq);
    return features;
}

}  // namespace pi
