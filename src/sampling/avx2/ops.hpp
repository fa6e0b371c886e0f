#pragma once
// The sampling loop's operations for AVX2: four lanes a vector, three vectors
// a round. Only for files built with -mavx2, whose code runs only once the
// CPU is known to have it.
//
// AVX2 has no 64-bit rotate: one by whole bytes is a byte shuffle, the others
// stay two shifts and an or. Nor does it convert 64-bit integers to double,
// so the draw is made from its bits.

#include <cstddef>
#include <string_view>
#include <utility>

#include "sampling/instruction_set_ops.hpp"

namespace pi {
namespace {

struct avx2_ops : bits_converting_ops<4> {
    static constexpr std::string_view name = "avx2";
    static constexpr int interleave = 3;
    using bytes [[gnu::vector_size(32)]] = unsigned char;

    // Byte i of the result is byte i - K/8 of the same 64-bit lane.
    template <int K, std::size_t... I>
    [[gnu::always_inline]] static word rotl_bytes(word w, std::index_sequence<I...>) {
        const auto b = (bytes)w;
        return (word)__builtin_shufflevector(b, b, ((I & ~7u) | ((I + 8 - K / 8) & 7u))...);
    }
    template <int K>
    [[gnu::always_inline]] static word rotl(word w) {
        if constexpr (K % 8 == 0)
            return rotl_bytes<K>(w, std::make_index_sequence<sizeof(word)>{});
        else
            return plain_bit_ops::rotl<K>(w);
    }
};
static_assert(instruction_set_ops<avx2_ops>);

}  // namespace
}  // namespace pi
