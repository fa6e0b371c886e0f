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

bool always() noexcept { return true; }

// The 128-bit vectors that every CPU of the architecture has: SSE2, NEON.
#if defined(__x86_64__)
constexpr sampling_path base_path = path_of<2, 4, convert_by_bits>("sse2", always);
#else
constexpr sampling_path base_path = path_of<2, 4, convert_by_bits>("vector128", always);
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
