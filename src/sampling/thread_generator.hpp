#pragma once
// The calling thread's own random generator: `generator_lanes` independent
// xoroshiro128+ streams, each seeded on its own.
//
// One instance per thread, created at the thread's first call and seeded from
// the operating system's cryptographic random source (os/random.hpp). No seed
// is stored, shown or accepted, so no run can be repeated. The instance lives
// in the thread's own storage: no other thread reads or writes it, and using
// it takes no lock.
//
// Why lanes seeded apart serve as one stream. A worker makes one call of
// 9,999,999,999 points, and its path (paths.hpp) steps the first l of the
// 32 lanes, one point from each a round (kernel.hpp):
//   avx512                            l = 32 (four vectors of eight lanes)
//   avx2                              l = 12 (three vectors of four)
//   sse2, neon_sha3, neon, vector128  l = 8  (four 128-bit vectors of two)
// The at most l - 1 points left over come from lane 0, so no lane takes more
// than L = 2 * (9,999,999,999 / l + l - 1) words, one step each: below 2^29.3,
// 2^30.7 and 2^31.3. The other lanes never step. Each lane starts at a point
// of xoroshiro128+'s single cycle of P = 2^128 - 1 states, drawn by the
// system's cryptographic source; two stretches of L steps at independent
// places on the cycle overlap with a chance below 2L/P, so any two of a run's
// n = 16 l lanes do with a chance below n(n - 1) L / P: 2^-80.7 for avx512
// (512 lanes), 2^-82.2 for avx2 (192), 2^-82.7 for the 128-bit paths (128). An
// all-zero seed, the one state outside the cycle, which never moves, is less
// likely still (2^-128 a lane).
//
// If the operating system cannot give the seed, the calling thread fails with
// "thread-local random generator failed to initialise: <the system's error>";
// a later call on the same thread tries again.

#include <cstddef>
#include <cstdint>

namespace pi {

inline constexpr std::size_t generator_lanes = 32;

// Word w of lane j's state is s[w][j], so that a vector of lanes loads at once.
//
// Aligned as its words are, 8 bytes, and no more: a system need not place a
// thread's own storage at the alignment its type asks (macOS's dyld puts each
// thread's copy in a block from malloc, 16-byte aligned at best, and its
// linkers may place a variable 8 bytes off a wider boundary). So the paths
// copy the lanes in and out with loads and stores that take any address
// (kernel.hpp), once a call, and nothing may widen this type's alignment.
struct lane_states {
    std::uint64_t s[2][generator_lanes];
};
static_assert(alignof(lane_states) == alignof(std::uint64_t));

lane_states& thread_generator();

}  // namespace pi
