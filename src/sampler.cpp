/*
 * Lists the built paths in order of preference, takes the first whose check passes, and runs its
 * count on the calling thread's generator.
 */
#include "sampler.hpp"

#include <array>

#include "base_vector_ops.hpp"
#include "sampling_kernel.hpp"

namespace pi {

#if defined(__x86_64__)
// A namespace-scope const has internal linkage by default; extern makes these names refer to
// definitions in other files.
extern const sampling_path avx512_path;  // sampler_avx512.cpp
extern const sampling_path avx2_path;    // sampler_avx2.cpp
#elif defined(__aarch64__)
extern const sampling_path neon_sha3_path;  // sampler_neon_sha3.cpp
#endif

namespace {

bool always() noexcept { return true; }

constexpr sampling_path base_path = path_of<base_vector_ops>(base_vector_name, always);
constexpr sampling_path scalar_path{"scalar", always, count_hits_on_lane_0, 1, 1};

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

// base_path accepts every CPU, so the search ends there at the latest; callers get scalar_path,
// listed after it, only from sampling_paths().
const sampling_path& widest_supported_path() noexcept {
    for (const sampling_path* path : paths)
        if (path->supported()) return *path;
    return scalar_path;
}

std::uint64_t count_hits(std::uint64_t points) { return widest_supported_path().count(thread_generator(), points); }

}  // namespace pi
