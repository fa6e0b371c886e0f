#pragma once
// The sampling loop's operations on the 128-bit vectors that every CPU of the
// architecture has, two lanes a vector, four vectors a round: SSE2 on
// x86-64, which converts no 64-bit integers, NEON on 64-bit ARM, and plain
// vector code elsewhere.

#include "sampling/kernel.hpp"

#if defined(__aarch64__)
#include <arm_neon.h>
#endif

namespace pi {
namespace {

#if defined(__aarch64__)
// NEON converts 64-bit integers to double natively, and rotates by a shift
// and a shift-right-and-insert.
struct base_vector_ops : vector_ops<2> {
    static constexpr int interleave = 4;

    template <int K>
    [[gnu::always_inline]] static word rotl(word w) {
        return (word)vsriq_n_u64(vshlq_n_u64((uint64x2_t)w, K), (uint64x2_t)w, 64 - K);
    }
};
inline constexpr const char* base_vector_name = "neon";
#else
struct base_vector_ops : bits_converting_ops<2> {
    static constexpr int interleave = 4;
};
#if defined(__x86_64__)
inline constexpr const char* base_vector_name = "sse2";
#else
inline constexpr const char* base_vector_name = "vector128";
#endif
#endif

}  // namespace
}  // namespace pi
