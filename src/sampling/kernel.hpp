#pragma once
// The sampling loop over many generator lanes at once.
//
// Written once with the compilers' vector extensions and compiled once per
// instruction set, each with its operations (sampling/<set>/ops.hpp, and
// base_vector_ops.hpp for the architecture's baseline); every name here has
// internal linkage, so each copy keeps the instructions it was compiled for.
//
// A lane is one xoroshiro128+ stream that draws x, then y, for each of its
// points, as the scalar loop does. A vector holds Ops::lanes lanes, and a
// round steps `Interleave` vectors (an instruction set's path takes
// Ops::interleave), whose dependency chains then overlap. Each round takes
// lanes * Interleave points; what is left of a call's points is
// drawn by the scalar loop from lane 0, which goes on with its own stream.
//
// The arithmetic is that of the scalar loop, scaled by powers of two, which
// changes no rounding (nothing comes near overflow or the subnormals): a draw
// x = k * 2^-53 is taken as X = k, exactly; the squares and their sum, each
// rounded on its own, are those of the scalar loop times 2^106; and the hit
// test, s <= 1 + 2^-52, becomes S <= (1 + 2^-52) * 2^106.
//
// What an instruction set does its own way, it gives through its `Ops`, a
// struct of static operations on its vectors; vector_ops is what plain vector
// code gives, and an instruction set replaces only what it has a better
// instruction for:
//   rotl<K>(w), xor3(a, b, c), and optionally xor_rotl<K>(a, b)
//                         the generator's bit operations (xoroshiro128plus.hpp)
//   scaled(w)             k = w >> 11 as a double, exactly: the draw times 2^53
//   counted(hits, s, limit)
//                         hits, plus one in every lane where s <= limit
// and an instruction set's own Ops names its round:
//   interleave            the vectors a round steps

#include <cstdint>
#include <string_view>

#include "sampling/path.hpp"
#include "sampling/scalar_loop.hpp"
#include "sampling/thread_generator.hpp"
#include "sampling/xoroshiro128plus.hpp"

namespace pi {
namespace {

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

// Lanes * Interleave generator lanes, held in registers through the loop.
template <class Ops, int Interleave>
struct generated_words {
    using word = typename Ops::word;
    word s[Interleave][2];

    explicit generated_words(const lane_states& lanes) {
        for (int i = 0; i < Interleave; ++i)
            for (int w = 0; w < 2; ++w) __builtin_memcpy(&s[i][w], &lanes.s[w][i * Ops::lanes], sizeof(word));
    }
    void store(lane_states& lanes) const {
        for (int i = 0; i < Interleave; ++i)
            for (int w = 0; w < 2; ++w) __builtin_memcpy(&lanes.s[w][i * Ops::lanes], &s[i][w], sizeof(word));
    }
    [[gnu::always_inline]] word operator()(int i) { return xoroshiro128plus<Ops>(s[i]); }
};

// The hits among `rounds` rounds of points from `words`: words(i) gives the
// next word of each lane of vector i, x, then y.
template <class Ops, int Interleave, class Words>
std::uint64_t count_rounds(Words& words, std::uint64_t rounds) {
    using word = typename Ops::word;
    using real = typename Ops::real;
    constexpr double scaled_limit = 0x1.0000000000001p106;  // (1 + 2^-52) * 2^106
    const real limit = real{} + scaled_limit;
    word hits[Interleave] = {};
    for (std::uint64_t round = 0; round < rounds; ++round) {
        for (int i = 0; i < Interleave; ++i) {
            const real x = Ops::scaled(words(i));
            const real y = Ops::scaled(words(i));
            hits[i] = Ops::counted(hits[i], x * x + y * y, limit);
        }
    }
    std::uint64_t total = 0;
    for (int i = 0; i < Interleave; ++i)
        for (int lane = 0; lane < Ops::lanes; ++lane) total += hits[i][lane];
    return total;
}

template <class Ops, int Interleave>
std::uint64_t count_hits_on_lanes(lane_states& lanes, std::uint64_t points) {
    constexpr std::uint64_t per_round = Ops::lanes * Interleave;
    static_assert(per_round <= generator_lanes);
    generated_words<Ops, Interleave> words{lanes};
    const std::uint64_t hits = count_rounds<Ops, Interleave>(words, points / per_round);
    words.store(lanes);
    return hits + count_hits_on_lane_0(lanes, points % per_round);
}

// The sampling path of one instruction set (paths.hpp): Ops::interleave
// vectors a round.
template <class Ops>
constexpr sampling_path path_of(std::string_view name, bool (*supported)() noexcept) {
    return {name, supported, count_hits_on_lanes<Ops, Ops::interleave>};
}

}  // namespace
}  // namespace pi
