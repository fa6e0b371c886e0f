#pragma once
// The sampling loop: points in [0, 1) x [0, 1), counted when they lie in the
// quarter disc of radius 1 about the origin, its boundary included.
//
// count_hits() runs the widest sampling path that the CPU supports; every path
// counts exactly as the plain scalar loop, count_hits_from(), would on the
// same stream of words (see sampling_kernel.hpp).

#include <cstdint>
#include <span>
#include <string_view>

#include "thread_generator.hpp"

namespace pi {

// A draw k * 2^-53 from the top 53 bits of a 64-bit word: exact, in [0, 1 - 2^-53].
constexpr double draw_from(std::uint64_t word) noexcept {
    return static_cast<double>(word >> 11) * 0x1.0p-53;
}

// s = x*x + y*y with each square and the sum rounded on its own (the build
// forbids contraction into fused multiply-add). The correctly rounded square
// root of s is at most 1.0 exactly when s is at most 1 + 2^-52, the next
// double above 1.0, so the test compares s and never takes the root.
constexpr bool in_quarter_disc(double x, double y) noexcept {
    const double s = x * x + y * y;
    return s <= 1.0 + 0x1.0p-52;
}

// The plain scalar loop: the hits among `points` points drawn from
// `next_word`, x before y.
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

struct sampling_path {
    std::string_view name;
    bool (*supported)() noexcept;
    // The hits among `points` points drawn from `lanes`.
    std::uint64_t (*count)(lane_states& lanes, std::uint64_t points);
    // The same loop on 2 * points stored words, laid out per round and vector
    // as the generator would give them: the x words of the vector's `lanes`
    // lanes, then their y words; what is left after the last full round of
    // lanes * interleave points, as x, y pairs.
    std::uint64_t (*count_stored)(const std::uint64_t* words, std::uint64_t points);
    unsigned lanes;
    unsigned interleave;
};

// Every sampling path of this build, widest first; the last, the scalar loop,
// runs everywhere.
std::span<const sampling_path* const> sampling_paths() noexcept;

const sampling_path& widest_supported_path() noexcept;

// The hits among `points` points drawn from this thread's generator.
std::uint64_t count_hits(std::uint64_t points);

}  // namespace pi
