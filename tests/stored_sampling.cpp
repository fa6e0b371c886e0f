/*
 * Gathers the stored-word counting paths for this architecture into one table, which
 * stored_paths() hands out as a view. The base and scalar paths are there on every architecture.
 */
#include "stored_sampling.hpp"

#include <array>

#include "base_vector_ops.hpp"

namespace pi_test {

#if defined(__x86_64__)
extern const stored_path avx512_stored;  // stored_sampling_avx512.cpp
extern const stored_path avx2_stored;    // stored_sampling_avx2.cpp
#elif defined(__aarch64__)
extern const stored_path neon_sha3_stored;  // stored_sampling_neon_sha3.cpp
#endif

namespace {

constexpr stored_path base_stored{pi::base_vector_name, count_hits_in_stored_words<pi::base_vector_ops>};
constexpr stored_path scalar_stored{"scalar", count_hits_in_words};

// Holds addresses only, so it can be constexpr though some paths are defined in other files.
constexpr std::array paths = {
#if defined(__x86_64__)
    &avx512_stored,
    &avx2_stored,
#elif defined(__aarch64__)
    &neon_sha3_stored,
#endif
    &base_stored,
    &scalar_stored,
};

}  // namespace

std::span<const stored_path* const> stored_paths() noexcept { return paths; }

}  // namespace pi_test
