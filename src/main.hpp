#pragma once
// The estimator's constants and its one piece of arithmetic. main.cpp holds
// the rest of it: `main`, `cal` and the worker body.

#include <cstdint>

namespace pi {

// One worker's count of the points that fell in the quarter disc; at most
// points_per_worker, above 2^32 in any real run, so it is carried in 64 bits.
using hit_count = std::uint64_t;

inline constexpr std::uint64_t worker_count = 16;
inline constexpr std::uint64_t points_per_worker = 9'999'999'999;
inline constexpr double divisor = 159999999984.0;  // worker_count * points_per_worker
inline constexpr double multiplier = 4.0;          // the quarter disc is pi/4 of the square

// 4 * total / 159999999984, correctly rounded: the total, below 2^38, is
// exact as a double, and the multiplication by 4 is exact.
inline double estimate(hit_count total) noexcept { return static_cast<double>(total) / divisor * multiplier; }

}  // namespace pi
