#pragma once
// The sampling loop's operations for AVX-512 F and DQ: eight lanes a vector,
// four vectors a round. Only for files built with -mavx512f -mavx512dq, whose
// code runs only once the CPU is known to have them.
//
// AVX-512 has an instruction for each of the loop's compound steps: a 64-bit
// rotate (which the compilers make of the plain shifts and or), a three-way
// xor (ternary logic), the conversion of a 64-bit integer to double, and a
// subtract under the compare's mask, which counts a vector's hits in one
// instruction.

#include <immintrin.h>

#include <string_view>

#include "sampling/instruction_set_ops.hpp"

namespace pi {
namespace {

struct avx512_ops : vector_ops<8> {
    static constexpr std::string_view name = "avx512";
    static constexpr int interleave = 4;

    [[gnu::always_inline]] static word xor3(word a, word b, word c) {
        return (word)_mm512_ternarylogic_epi64((__m512i)a, (__m512i)b, (__m512i)c, 0x96);  // a ^ b ^ c
    }
    // hits - (-1) in the lanes of the compare's mask, as the one instruction
    // itself: from the intrinsic, Clang makes a mask-to-vector move and a
    // subtract.
    [[gnu::always_inline]] static word counted(word hits, real s, real limit) {
        const __mmask8 in = _mm512_cmp_pd_mask((__m512d)s, (__m512d)limit, _CMP_LE_OQ);
        const word all_ones = ~word{};
        __asm__("vpsubq %[ones], %[hits], %[hits]%{%[in]%}" : [hits] "+v"(hits) : [ones] "v"(all_ones), [in] "Yk"(in));
        return hits;
    }
};
static_assert(instruction_set_ops<avx512_ops>);

}  // namespace
}  // namespace pi
