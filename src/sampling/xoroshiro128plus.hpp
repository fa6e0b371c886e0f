#pragma once
// xoroshiro128+ 1.0 (Blackman and Vigna), shifts 24, 16, 37: 128 bits of
// state, period 2^128 - 1. The lowest bits of its output are weak (low linear
// complexity); trust the upper 53 bits, which are all a draw uses. The state
// must not be all zero.
//
// One step, for one 64-bit lane (Word = std::uint64_t) or for a vector of
// independent lanes (Word = a vector of them, see kernel.hpp). `Ops` gives
// the bit operations on Word, generator_bit_ops: the rotate, `rotl<K>(w)`,
// and the three-way xor, `xor3(a, b, c)`, so that an instruction set with an
// instruction for either can use it; an Ops may also give
// `xor_rotl<K>(a, b)`, rotl(a ^ b, K) as one instruction. The plain forms
// serve every Word. It has internal linkage so that every instruction set
// compiles its own copy.

#include <concepts>

namespace pi {
namespace {

// What a step asks of Ops on Word. rotl<K> serves every K from 1 to 63; the
// concept tries the two that a step takes.
template <class Ops, class Word>
concept generator_bit_ops = requires(Word w) {
    { Ops::template rotl<24>(w) } -> std::same_as<Word>;
    { Ops::template rotl<37>(w) } -> std::same_as<Word>;
    { Ops::xor3(w, w, w) } -> std::same_as<Word>;
};

struct plain_bit_ops {
    template <int K, class Word>
    [[gnu::always_inline]] static Word rotl(Word w) noexcept {
        return (w << K) | (w >> (64 - K));
    }
    template <class Word>
    [[gnu::always_inline]] static Word xor3(Word a, Word b, Word c) noexcept {
        return a ^ b ^ c;
    }
};

template <int K, class Ops, class Word>
[[gnu::always_inline]] inline Word xor_rotl(Word a, Word b) noexcept {
    if constexpr (requires { Ops::template xor_rotl<K>(a, b); })
        return Ops::template xor_rotl<K>(a, b);
    else
        return Ops::template rotl<K>(a ^ b);
}

template <class Ops = plain_bit_ops, class Word>
requires generator_bit_ops<Ops, Word>
[[gnu::always_inline]] inline Word xoroshiro128plus(Word (&s)[2]) noexcept {
    const Word s0 = s[0];
    const Word s1 = s[1] ^ s0;
    const Word result = s0 + s[1];
    s[0] = Ops::xor3(Ops::template rotl<24>(s0), s1, s1 << 16);
    s[1] = xor_rotl<37, Ops>(s[1], s0);
    return result;
}

}  // namespace
}  // namespace pi
