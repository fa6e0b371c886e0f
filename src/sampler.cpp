#include "sampler.hpp"

#include <array>

#include "sampling_kernel.hpp"

#if defined(__aarch64__)
#include <arm_neon.h>
#endif

namespace pi {

#if defined(__x86_64__)
extern const sampling_path avx512_path;  // sampler_avx512.cpp
extern const sampling_path avx2_path;    // sampler_avx2.cpp
#elif defined(__aarch64__)
extern const sampling_path neon_sha3_path;  // sampler_neon_sha3.cpp
#endif

namespace {

bool always() noexcept { return true; }

#if defined(__aarch64__)
// NEON converts 64-bit integers to double natively, and rotates by a shift
// and a shift-right-and-insert.
struct neon_ops : vector_ops<2> {
    template <int K>
    [[gnu::always_inline]] static word rotl(word w) {
        return (word)vsriq_n_u64(vshlq_n_u64((uint64x2_t)w, K), (uint64x2_t)w, 64 - K);
    }
};
#endif

// The 128-bit vectors that every CPU of the architecture has: SSE2, which
// converts no 64-bit integers, or NEON.
#if defined(__x86_64__)
constexpr sampling_path base_path = path_of<bits_converting_ops<2>, 4>("sse2", always);
#elif defined(__aarch64__)
constexpr sampling_path base_path = path_of<neon_ops, 4>("neon", always);
#else
constexpr sampling_path base_path = path_of<bits_converting_ops<2>, 4>("vector128", always);
#endif
constexpr sampling_path scalar_path{"scalar", always, count_hits_on_lane_0, count_hits_in_words, 1, 1};

constexpr std::array paths = {
#if defined(__x86_64__)
    &avx512_path,
    &avx2_path,
#elif defined(__aarch64__)
    &neon_sha3_path,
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
