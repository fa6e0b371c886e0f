#pragma once
// xoshiro256+ 1.0 (Blackman and Vigna): 256 bits of state, period 2^256 - 1.
// The lowest bits of its output are weak (low linear complexity); trust the
// upper 53 bits, which are all a draw uses. The state must not be all zero.

#include <array>
#include <cstdint>

namespace pi {

struct xoshiro256plus {
    std::array<std::uint64_t, 4> s;

    constexpr std::uint64_t operator()() noexcept {
        const std::uint64_t result = s[0] + s[3];
        const std::uint64_t t = s[1] << 17;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = (s[3] << 45) | (s[3] >> 19);
        return result;
    }
};

}  // namespace pi
