#pragma once
// The sampling loop's operations for 64-bit ARM CPUs with the SHA3
// extension: two lanes a vector, four vectors a round, as the NEON baseline,
// with the generator's three-way xor as one EOR3 and its xor-and-rotate as
// one XAR. Only for files built with +sha3, whose code runs only once the CPU
// reports it.

#include <arm_neon.h>

#include <string_view>

#include "sampling/instruction_set_ops.hpp"

namespace pi {
namespace {

struct neon_sha3_ops : vector_ops<2> {
    static constexpr std::string_view name = "neon_sha3";
    static constexpr int interleave = 4;

    // XAR rotates right: rotl(a ^ b, K) is rotr(a ^ b, 64 - K).
    template <int K>
    [[gnu::always_inline]] static word xor_rotl(word a, word b) {
        return (word)vxarq_u64((uint64x2_t)a, (uint64x2_t)b, 64 - K);
    }
    template <int K>
    [[gnu::always_inline]] static word rotl(word w) {
        return xor_rotl<K>(w, word{});
    }
    [[gnu::always_inline]] static word xor3(word a, word b, word c) {
        return (word)veor3q_u64((uint64x2_t)a, (uint64x2_t)b, (uint64x2_t)c);
    }
};
static_assert(instruction_set_ops<neon_sha3_ops>);

}  // namespace
}  // namespace pi
