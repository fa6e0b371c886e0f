#pragma once
// The sampling loop's operations on the 128-bit vectors that every CPU of the
// architecture has, two lanes a vector, four vectors a round: SSE2 on
// x86-64, which converts no 64-bit integers, NEON on 64-bit ARM, and plain
// vector code elsewhere. Built with no flags beyond the architecture's own.

#include <string_view>

#include "sampling/instruction_set_ops.hpp"

#if defined(__aarch64__)
#include <arm_neon.h>
#endif

namespace pi {
namespace {

#if defined(__aarch64__)
// NEON converts 64-bit integers to double natively, and rotates by a shift
// and a shift-right-and-insert.
struct baseline_ops : vector_ops<2> {
    static constexpr std::string_view name = "neon";
    static constexpr int interleave = 4;

    template <int K>
    [[gnu::always_inline]] static word rotl(word w) {
        return (word)vsriq_n_u64(vshlq_n_u64((uint64x2_t)w, K), (uint64x2_t)w, 64 - K);
    }
};
#else
struct baseline_ops : bits_converting_ops<2> {
#if defined(__x86_64__)
    static constexpr std::string_view name = "sse2";
#else
    static constexpr std::string_view name = "vector128";
#endif
    static constexpr int interleave = 4;
};
#endif
static_assert(instruction_set_ops<baseline_ops>);

}  // namespace
}  // namespace pi
