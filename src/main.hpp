#pragma once
// The estimator's constants and its one piece of arithmetic, and what
// main.cpp defines besides `main`: `cal` and the worker body.

#include <cstdint>

#include "channel.hpp"

namespace pi {

// One worker's count of the points that fell in the quarter disc; at most
// points_per_worker, above 2^32 in any real run, so it is carried in 64 bits.
using hit_count = std::uint64_t;

inline constexpr std::uint64_t worker_count = 16;
#ifdef PI_TEST_POINTS_PER_WORKER
// The short test builds (montecarlo-pi-short and montecarlo-pi-fixed,
// tests/CMakeLists.txt): the same program over a few points, for the cases
// that need its line and not a full run. Only main.cpp reads this header's
// count, and only those builds define the macro; the command never sees it.
inline constexpr std::uint64_t points_per_worker = PI_TEST_POINTS_PER_WORKER;
#else
inline constexpr std::uint64_t points_per_worker = 9'999'999'999;
static_assert(worker_count * points_per_worker == 159'999'999'984, "the command draws 159,999,999,984 points");
#endif
// Every point count of a build is below 2^53, so the divisor is exact as a
// double.
static_assert(worker_count * points_per_worker < (std::uint64_t{1} << 53));
inline constexpr double divisor = static_cast<double>(worker_count * points_per_worker);
inline constexpr double multiplier = 4.0;  // the quarter disc is pi/4 of the square

// 4 * total / divisor, correctly rounded: the total, at most the divisor, is
// exact as a double, and the multiplication by 4 is exact.
inline double estimate(hit_count total) noexcept { return static_cast<double>(total) / divisor * multiplier; }

// The worker body, run on the worker's own thread: the hits among `points`
// points drawn from the thread's generator (sampling/sampler.hpp), sent on
// `result`. A send that fails, its receiving end gone, fails the thread with
// the send's report, which withholds the count.
void worker(sender<hit_count> result, std::uint64_t points);

// Starts one detached worker over `points` points (`main`'s are
// points_per_worker), which owns the sending end of a new channel, and
// returns the receiving end; never waits for the worker. A thread that
// cannot be started fails the calling thread (detached_thread.hpp).
receiver<hit_count> cal(std::uint64_t points);

}  // namespace pi
