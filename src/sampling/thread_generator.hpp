#pragma once
// The calling thread's own random generator: `generator_lanes` independent
// xoroshiro128+ streams, each seeded on its own.
//
// One instance per thread, created at the thread's first call and seeded from
// the operating system's cryptographic random source (os/random.hpp). No seed
// is stored, shown or accepted, so no run can be repeated. The instance lives
// in the thread's own storage, on cache lines of its own: no other thread
// reads or writes it, and using it takes no lock.
//
// Why 32 lanes a thread, 512 in all, each seeded apart, serve as one
// stream: each lane starts at a point of xoroshiro128+'s single cycle of
// 2^128 - 1 states chosen by the system's cryptographic source. A run takes
// 2 * 10^10 / 32 < 2^30 steps of each lane, so two of the 512 lanes could
// overlap only if their seeds fell within 2^30 steps of each other on the
// cycle: with fewer than 2^17 pairs, a chance below 2^(17 + 31 - 128) =
// 2^-80. An all-zero seed, the one state outside the cycle, is less likely
// still (2^-128 a lane).
//
// If the operating system cannot give the seed, the calling thread fails with
// "thread-local random generator failed to initialise: <the system's error>";
// a later call on the same thread tries again.

#include <cstddef>
#include <cstdint>

namespace pi {

inline constexpr std::size_t generator_lanes = 32;

// Word w of lane j's state is s[w][j], so that a vector of lanes loads at once.
struct alignas(64) lane_states {
    std::uint64_t s[2][generator_lanes];
};

lane_states& thread_generator();

}  // namespace pi
