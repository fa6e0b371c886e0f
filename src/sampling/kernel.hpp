#pragma once
// The sampling loop over many generator lanes at once.
//
// Written once with the compilers' vector extensions and compiled once per
// instruction set, each with its operations, `Ops` (instruction_set_ops.hpp);
// every name here has internal linkage, so each copy keeps the instructions
// it was compiled for.
//
// A lane is one xoroshiro128+ stream that draws x, then y, for each of its
// points, as the scalar loop does. A vector holds Ops::lanes lanes, and a
// round steps Ops::interleave vectors, whose dependency chains then overlap.
// Each round takes Ops::lanes * Ops::interleave points; what is left of a
// call's points is drawn by the scalar loop from lane 0, which goes on with
// its own stream.
//
// The arithmetic is that of the scalar loop, scaled by powers of two, which
// changes no rounding (nothing comes near overflow or the subnormals): a draw
// x = k * 2^-53 is taken as X = k, exactly; the squares and their sum, each
// rounded on its own, are those of the scalar loop times 2^106; and the hit
// test, s <= 1 + 2^-52, becomes S <= (1 + 2^-52) * 2^106.

#include <cstdint>

#include "sampling/instruction_set_ops.hpp"
#include "sampling/sampling_path.hpp"
#include "sampling/scalar_loop.hpp"
#include "sampling/thread_generator.hpp"
#include "sampling/xoroshiro128plus.hpp"

namespace pi {
namespace {

// A round's generator lanes, held in registers through the loop. Copied in
// and out with memcpy, which takes the lanes at their own alignment, 8 bytes
// (thread_generator.hpp): loads and stores that take any address.
template <instruction_set_ops Ops>
struct generated_words {
    using word = typename Ops::word;
    word s[Ops::interleave][2];

    explicit generated_words(const lane_states& lanes) {
        for (int i = 0; i < Ops::interleave; ++i)
            for (int w = 0; w < 2; ++w) __builtin_memcpy(&s[i][w], &lanes.s[w][i * Ops::lanes], sizeof(word));
    }
    void store(lane_states& lanes) const {
        for (int i = 0; i < Ops::interleave; ++i)
            for (int w = 0; w < 2; ++w) __builtin_memcpy(&lanes.s[w][i * Ops::lanes], &s[i][w], sizeof(word));
    }
    [[gnu::always_inline]] word operator()(int i) { return xoroshiro128plus<Ops>(s[i]); }
};

// The hits among `rounds` rounds of points from `words`: words(i) gives the
// next word of each lane of vector i, x, then y.
template <instruction_set_ops Ops, class Words>
std::uint64_t count_rounds(Words& words, std::uint64_t rounds) {
    using word = typename Ops::word;
    using real = typename Ops::real;
    constexpr double scaled_limit = 0x1.0000000000001p106;  // (1 + 2^-52) * 2^106
    const real limit = real{} + scaled_limit;
    word hits[Ops::interleave] = {};
    for (std::uint64_t round = 0; round < rounds; ++round) {
        for (int i = 0; i < Ops::interleave; ++i) {
            const real x = Ops::scaled(words(i));
            const real y = Ops::scaled(words(i));
            hits[i] = Ops::counted(hits[i], x * x + y * y, limit);
        }
    }
    std::uint64_t total = 0;
    for (int i = 0; i < Ops::interleave; ++i)
        for (int lane = 0; lane < Ops::lanes; ++lane) total += hits[i][lane];
    return total;
}

template <instruction_set_ops Ops>
std::uint64_t count_hits_on_lanes(lane_states& lanes, std::uint64_t points) {
    constexpr std::uint64_t per_round = Ops::lanes * Ops::interleave;
    generated_words<Ops> words{lanes};
    const std::uint64_t hits = count_rounds<Ops>(words, points / per_round);
    words.store(lanes);
    return hits + count_hits_on_lane_0(lanes, points % per_round);
}

// The sampling path of one instruction set (sampling/<set>/path.cpp).
template <instruction_set_ops Ops>
constexpr sampling_path path_of(bool (*supported)() noexcept) {
    return {Ops::name, Ops::lanes * Ops::interleave, supported, count_hits_on_lanes<Ops>};
}

}  // namespace
}  // namespace pi
