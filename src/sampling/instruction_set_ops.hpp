#pragma once
// What an instruction set gives the sampling loop (kernel.hpp): the concept
// instruction_set_ops, and the plain forms that an instruction set's
// operations build on.
//
// An instruction set's operations are a struct of static members, its `Ops`,
// in its folder's ops.hpp (sampling/<set>/ops.hpp, sampling/baseline/ops.hpp
// for the architecture's baseline), which asserts the concept right after the
// struct, so that a wrong one fails to compile there:
//   name                   the path's name, as the tests and path_run show it
//   lanes, word, real      the lanes a vector holds, and its vectors of
//                          64-bit words and of doubles
//   interleave             the vectors a round steps, whose dependency
//                          chains then overlap: a round takes lanes *
//                          interleave points, at most generator_lanes
//   rotl<K>(w), xor3(a, b, c), and optionally xor_rotl<K>(a, b)
//                          the generator's bit operations (xoroshiro128plus.hpp)
//   scaled(w)              k = w >> 11 as a double, exactly: the draw times 2^53
//   counted(hits, s, limit)
//                          hits, plus one in every lane where s <= limit
// vector_ops is what plain vector code gives; an instruction set replaces
// only what it has a better instruction for, and names its own round.
//
// Everything here has internal linkage, so that each instruction set's file
// keeps its own copy, built with its flags.

#include <concepts>
#include <cstdint>
#include <string_view>

#include "sampling/thread_generator.hpp"
#include "sampling/xoroshiro128plus.hpp"

namespace pi {
namespace {

// Each requirement on a line of its own, with what it means beside it: a
// compiler that finds one unmet shows that line.
template <class Ops>
concept instruction_set_ops = requires(typename Ops::word w, typename Ops::real r) {
    { Ops::name } -> std::convertible_to<std::string_view>;         // the path's name
    requires(Ops::lanes > 0);                                       // lanes a vector
    requires(sizeof(typename Ops::word) == 8 * Ops::lanes);         // a 64-bit word a lane
    requires(sizeof(typename Ops::real) == 8 * Ops::lanes);         // a double a lane
    requires(Ops::interleave > 0);                                  // vectors a round
    requires(Ops::lanes * Ops::interleave <= generator_lanes);      // a round within the generator's lanes
    requires generator_bit_ops<Ops, typename Ops::word>;            // the generator's step on vectors
    { Ops::scaled(w) } -> std::same_as<typename Ops::real>;         // the draw times 2^53, exactly
    { Ops::counted(w, r, r) } -> std::same_as<typename Ops::word>;  // hits, plus the lanes where s <= limit
};

template <int Lanes>
struct vector_of {
    using word [[gnu::vector_size(8 * Lanes)]] = std::uint64_t;
    using sign [[gnu::vector_size(8 * Lanes)]] = std::int64_t;
    using real [[gnu::vector_size(8 * Lanes)]] = double;
};

// What plain vector code gives: the generator's plain bit operations, the
// conversion as one instruction where the instruction set converts 64-bit
// integers (AVX-512 DQ, NEON), and the count as a compare and a subtract.
template <int Lanes>
struct vector_ops : plain_bit_ops {
    static constexpr int lanes = Lanes;
    using word = typename vector_of<Lanes>::word;
    using real = typename vector_of<Lanes>::real;

    [[gnu::always_inline]] static real scaled(word w) { return __builtin_convertvector(w >> 11, real); }
    // A lane that compares true is all ones: -1.
    [[gnu::always_inline]] static word counted(word hits, real s, real limit) { return hits - (word)(s <= limit); }
};

// Where it does not (SSE2, AVX2, and the plain 128-bit vectors of other
// architectures): the bits of 2^52 + (k mod 2^52), in which
// k's bit 52 lands on the exponent's lowest bit, which 2^52 has set anyway.
// Then 2^52 comes off again, unless k's bit 52 (the word's top bit) was set.
inline constexpr std::uint64_t bits_of_2_to_52 = 0x4330000000000000;

template <int Lanes>
struct bits_converting_ops : vector_ops<Lanes> {
    using typename vector_ops<Lanes>::word;
    using typename vector_ops<Lanes>::real;
    using sign = typename vector_of<Lanes>::sign;

    [[gnu::always_inline]] static real scaled(word w) {
        const word biased = (w >> 11) | bits_of_2_to_52;
        const auto top_set = (word)((sign)w >> 63);
        const word bias = ~top_set & bits_of_2_to_52;
        return (real)biased - (real)bias;
    }
};

}  // namespace
}  // namespace pi
