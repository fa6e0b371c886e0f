#pragma once
// The sampling loop over many generator lanes at once.
//
// Written once with the compilers' vector extensions and compiled once per
// instruction set (sampler_avx512.cpp, sampler_avx2.cpp, sampler.cpp); every
// name here has internal linkage, so each copy keeps the instructions it was
// compiled for.
//
// A lane is one xoshiro256+ stream that draws x, then y, for each of its
// points, as the scalar loop does. A vector holds `Lanes` lanes, and a round
// steps `Interleave` vectors, whose dependency chains then overlap. Each round
// takes Lanes * Interleave points; what is left of a call's points is drawn by
// the scalar loop from lane 0, which goes on with its own stream.
//
// The arithmetic is that of the scalar loop, scaled by powers of two, which
// changes no rounding (nothing comes near overflow or the subnormals): a draw x = k * 2^-53 is taken as X = k, exactly; the
// squares and their sum, each rounded on its own, are those of the scalar loop
// times 2^106; and the hit test, s <= 1 + 2^-52, becomes S <= (1 + 2^-52) * 2^106.

#include <cstdint>

#include "sampler.hpp"
#include "thread_generator.hpp"
#include "xoshiro256plus.hpp"

namespace pi {

// Both count the scalar loop's way, x before y: `points` points from lane 0,
// or from the words at `words`, read in order. Defined in sampler.cpp.
std::uint64_t count_hits_on_lane_0(lane_states& lanes, std::uint64_t points);
std::uint64_t count_hits_in_words(const std::uint64_t* words, std::uint64_t points);

namespace {

template <int Lanes>
struct vector_of;

template <>
struct vector_of<2> {
    typedef std::uint64_t word __attribute__((vector_size(16)));
    typedef std::int64_t sign __attribute__((vector_size(16)));
    typedef double real __attribute__((vector_size(16)));
};

template <>
struct vector_of<4> {
    typedef std::uint64_t word __attribute__((vector_size(32)));
    typedef std::int64_t sign __attribute__((vector_size(32)));
    typedef double real __attribute__((vector_size(32)));
};

template <>
struct vector_of<8> {
    typedef std::uint64_t word __attribute__((vector_size(64)));
    typedef std::int64_t sign __attribute__((vector_size(64)));
    typedef double real __attribute__((vector_size(64)));
};

// The ways to take k = word >> 11 as a double, exactly: the draw times 2^53.
// Each is a struct with `template <int Lanes> static real scaled(word)`.

// By instruction, where the instruction set converts 64-bit integers.
struct convert_natively {
    template <int Lanes>
    [[gnu::always_inline]] static typename vector_of<Lanes>::real scaled(typename vector_of<Lanes>::word word) {
        return __builtin_convertvector(word >> 11, typename vector_of<Lanes>::real);
    }
};

// By the bits of 2^52 + (k mod 2^52): k's bit 52 lands on the exponent's
// lowest bit, which 2^52 has set anyway. Then 2^52 comes off again, unless
// k's bit 52 (the word's top bit) was set.
inline constexpr std::uint64_t bits_of_2_to_52 = 0x4330000000000000;

struct convert_by_bits {
    template <int Lanes>
    [[gnu::always_inline]] static typename vector_of<Lanes>::real scaled(typename vector_of<Lanes>::word word) {
        using V = vector_of<Lanes>;
        const typename V::word biased = (word >> 11) | bits_of_2_to_52;
        const auto top_set = (typename V::word)((typename V::sign)word >> 63);
        const typename V::word bias = ~top_set & bits_of_2_to_52;
        return (typename V::real)biased - (typename V::real)bias;
    }
};

// Lanes * Interleave generator lanes, held in registers through the loop.
template <int Lanes, int Interleave>
struct generated_words {
    typename vector_of<Lanes>::word s[Interleave][4];

    explicit generated_words(const lane_states& lanes) {
        for (int i = 0; i < Interleave; ++i)
            for (int w = 0; w < 4; ++w) __builtin_memcpy(&s[i][w], &lanes.s[w][i * Lanes], sizeof s[i][w]);
    }
    void store(lane_states& lanes) const {
        for (int i = 0; i < Interleave; ++i)
            for (int w = 0; w < 4; ++w) __builtin_memcpy(&lanes.s[w][i * Lanes], &s[i][w], sizeof s[i][w]);
    }
    [[gnu::always_inline]] typename vector_of<Lanes>::word operator()(int i) { return xoshiro256plus(s[i]); }
};

// Words laid out as the generator would give them: per round, per vector,
// the x words of its lanes, then their y words.
template <int Lanes>
struct stored_words {
    const std::uint64_t* next;

    [[gnu::always_inline]] typename vector_of<Lanes>::word operator()(int) {
        typename vector_of<Lanes>::word word;
        __builtin_memcpy(&word, next, sizeof word);
        next += Lanes;
        return word;
    }
};

template <int Lanes, int Interleave, class Convert, class Words>
std::uint64_t count_rounds(Words& words, std::uint64_t rounds) {
    using V = vector_of<Lanes>;
    constexpr double scaled_limit = 0x1.0000000000001p106;  // (1 + 2^-52) * 2^106
    const typename V::real limit = typename V::real{} + scaled_limit;
    typename V::word hits[Interleave] = {};
    for (std::uint64_t round = 0; round < rounds; ++round) {
        for (int i = 0; i < Interleave; ++i) {
            const typename V::real x = Convert::template scaled<Lanes>(words(i));
            const typename V::real y = Convert::template scaled<Lanes>(words(i));
            hits[i] -= (typename V::word)(x * x + y * y <= limit);  // a hit is all ones: -1
        }
    }
    std::uint64_t total = 0;
    for (int i = 0; i < Interleave; ++i)
        for (int lane = 0; lane < Lanes; ++lane) total += hits[i][lane];
    return total;
}

template <int Lanes, int Interleave, class Convert>
std::uint64_t count_hits_on_lanes(lane_states& lanes, std::uint64_t points) {
    constexpr std::uint64_t per_round = Lanes * Interleave;
    generated_words<Lanes, Interleave> words{lanes};
    const std::uint64_t hits = count_rounds<Lanes, Interleave, Convert>(words, points / per_round);
    words.store(lanes);
    return hits + count_hits_on_lane_0(lanes, points % per_round);
}

template <int Lanes, int Interleave, class Convert>
std::uint64_t count_hits_in_stored_words(const std::uint64_t* stored, std::uint64_t points) {
    constexpr std::uint64_t per_round = Lanes * Interleave;
    stored_words<Lanes> words{stored};
    const std::uint64_t hits = count_rounds<Lanes, Interleave, Convert>(words, points / per_round);
    return hits + count_hits_in_words(words.next, points % per_round);
}

// The sampling path of one instruction set, for the table in sampler.cpp.
template <int Lanes, int Interleave, class Convert>
constexpr sampling_path path_of(std::string_view name, bool (*supported)() noexcept) {
    return {name, supported, count_hits_on_lanes<Lanes, Interleave, Convert>,
            count_hits_in_stored_words<Lanes, Interleave, Convert>, Lanes, Interleave};
}

}  // namespace
}  // namespace pi
