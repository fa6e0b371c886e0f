#pragma once
// The estimator's own pieces, defined in main.cpp beside `main`.

#include <cstdint>

#include "channel.hpp"

namespace pi {

using hit_count = std::uint64_t;

inline constexpr std::uint64_t worker_count = 16;
inline constexpr std::uint64_t points_per_worker = 9'999'999'999;
inline constexpr double divisor = 159999999984.0;  // worker_count * points_per_worker
inline constexpr double multiplier = 4.0;          // the quarter disc is pi/4 of the square

// The worker body: counts the hits among `points` points of this thread's
// generator and hands the count over `result`.
void worker(sender<hit_count> result, std::uint64_t points);

// Starts one detached worker of points_per_worker points and returns the
// receiving end of its result channel.
receiver<hit_count> cal();

// 4 * total / 159999999984, correctly rounded.
double estimate(hit_count total);

}  // namespace pi
