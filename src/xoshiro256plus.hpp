#pragma once
// xoshiro256+ 1.0 (Blackman and Vigna): 256 bits of state, period 2^256 - 1.
// The lowest bits of its output are weak (low linear complexity); trust the
// upper 53 bits, which are all a draw uses. The state must not be all zero.
//
// One step, for one 64-bit lane (Word = std::uint64_t) or for a vector of
// independent lanes (Word = a vector of them, see sampling_kernel.hpp). It has
// internal linkage so that every instruction set compiles its own copy.

namespace pi {
namespace {

template <class Word>
[[gnu::always_inline]] inline Word xoshiro256plus(Word (&s)[4]) noexcept {
    const Word result = s[0] + s[3];
    const Word t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = (s[3] << 45) | (s[3] >> 19);
    return result;
}

}  // namespace
}  // namespace pi
