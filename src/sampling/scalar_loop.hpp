#pragma once
// The plain scalar sampling loop: points in [0, 1) x [0, 1), x drawn before
// y, counted when they lie in the quarter disc of radius 1 about the origin,
// its boundary included. Every vector path counts exactly as this loop does
// on the same stream of words (see kernel.hpp).
//
// Everything here has internal linkage: a file built for a wider instruction
// set keeps its own copy, which no other file's call can reach.

#include <cfloat>
#include <cstdint>

#include "sampling/thread_generator.hpp"
#include "sampling/xoroshiro128plus.hpp"

// Every count rests on each square and each sum being rounded to double on
// its own. Contraction into fused multiply-add leaves no trace that the
// preprocessor can see (the build turns it off, and the tests' points at the
// disc's edge catch it); these two can be seen.
#if defined(__FAST_MATH__)
#error "built with -ffast-math: the hit test needs each square and sum rounded to double as written"
#endif
#if FLT_EVAL_METHOD != 0
#error "doubles computed at excess precision (FLT_EVAL_METHOD != 0, x87): build for SSE2, -mfpmath=sse"
#endif

namespace pi {
namespace {

// A draw k * 2^-53 from the top 53 bits of a 64-bit word: exact, in [0, 1 - 2^-53].
constexpr double draw_from(std::uint64_t word) noexcept { return static_cast<double>(word >> 11) * 0x1.0p-53; }

// s = x*x + y*y with each square and the sum rounded on its own (the build
// forbids contraction into fused multiply-add). The correctly rounded square
// root of s is at most 1.0 exactly when s is at most 1 + 2^-52, the next
// double above 1.0, so the test compares s and never takes the root.
constexpr bool in_quarter_disc(double x, double y) noexcept {
    const double s = x * x + y * y;
    return s <= 1.0 + 0x1.0p-52;
}

// The hits among `points` points drawn from `next_word`.
template <class Words>
std::uint64_t count_hits_from(Words& next_word, std::uint64_t points) {
    std::uint64_t hits = 0;
    for (std::uint64_t i = 0; i < points; ++i) {
        const double x = draw_from(next_word());
        const double y = draw_from(next_word());
        hits += in_quarter_disc(x, y) ? 1 : 0;
    }
    return hits;
}

// The loop on lane 0 of `lanes`, which goes on with its own stream.
inline std::uint64_t count_hits_on_lane_0(lane_states& lanes, std::uint64_t points) {
    std::uint64_t lane[2] = {lanes.s[0][0], lanes.s[1][0]};
    auto next_word = [&lane] { return xoroshiro128plus(lane); };
    const std::uint64_t hits = count_hits_from(next_word, points);
    lanes.s[0][0] = lane[0];
    lanes.s[1][0] = lane[1];
    return hits;
}

}  // namespace
}  // namespace pi
