#include "sampler.hpp"

#include <array>

#include "sampling_kernel.hpp"

namespace pi {

#if defined(__x86_64__)
extern const sampling_path avx512_path;  // sampler_avx512.cpp
extern const sampling_path avx2_path;    // sampler_avx2.cpp
#endif

std::uint64_t count_hits_on_lane_0(lane_states& lanes, std::uint64_t points) {
    std::uint64_t lane[4] = {lanes.s[0][0], lanes.s[1][0], lanes.s[2][0], lanes.s[3][0]};
    auto next_word = [&lane] { return xoshiro256plus(lane); };
    const std::uint64_t hits = count_hits_from(next_word, points);
    for (int w = 0; w < 4; ++w) lanes.s[w][0] = lane[w];
    return hits;
}

std::uint64_t count_hits_in_words(const std::uint64_t* words, std::uint64_t points) {
    auto next_word = [&words] { return *words++; };
    return count_hits_from(next_word, points);
}

namespace {

// The 128-bit vectors that every CPU of the architecture has (SSE2, NEON).
constexpr int base_lanes = 2;
constexpr int base_interleave = 4;

std::uint64_t count_hits_base(lane_states& lanes, std::uint64_t points) {
    return count_hits_on_lanes<base_lanes, base_interleave, convert_by_bits>(lanes, points);
}
std::uint64_t count_stored_base(const std::uint64_t* words, std::uint64_t points) {
    return count_hits_in_stored_words<base_lanes, base_interleave, convert_by_bits>(words, points);
}

bool always() noexcept { return true; }

#if defined(__x86_64__)
constexpr sampling_path base_path{"sse2", always, count_hits_base, count_stored_base, base_lanes, base_interleave};
#else
constexpr sampling_path base_path{"vector128", always, count_hits_base, count_stored_base, base_lanes,
                                  base_interleave};
#endif
constexpr sampling_path scalar_path{"scalar", always, count_hits_on_lane_0, count_hits_in_words, 1, 1};

constexpr std::array paths = {
#if defined(__x86_64__)
    &avx512_path,
    &avx2_path,
#endif
    &base_path,
    &scalar_path,
};

}  // namespace

std::span<const sampling_path* const> sampling_paths() noexcept { return paths; }

const sampling_path& widest_supported_path() noexcept {
    for (const sampling_path* path : paths)
        if (path->supported()) return *path;
    return scalar_path;
}

std::uint64_t count_hits(std::uint64_t points) { return widest_supported_path().count(thread_generator(), points); }

}  // namespace pi
