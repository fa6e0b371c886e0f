// main.cpp's cal and worker body, run as `main` runs them but over point
// counts of the test's own: the hits they hand over, and the report of a
// worker whose receiving end is gone.
#include "main.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <thread>
#include <utility>

#include "collection.hpp"
#include "fatal.hpp"
#include "pattern_matchers.hpp"

namespace {

using pi::hit_count;

// Sixteen workers that cal() starts, collected as `main` collects them: the
// sum of their counts is that of 16 * points points, at most all of them and
// within six standard deviations of the quarter disc's share, pi / 4.
TEST(Cal, SixteenWorkersHandOverTheHitsOfTheirPoints) {
    for (const std::uint64_t points : {1, 100'001}) {
        const double drawn = 16.0 * static_cast<double>(points);
        const hit_count total = pi::collect(16, [points] { return pi::cal(points); });
        EXPECT_LE(total, 16 * points) << points;
        EXPECT_NEAR(static_cast<double>(total), drawn * M_PI / 4, 6 * std::sqrt(drawn * 0.1686)) << points;
    }
}

// The worker's send fails once its receiving end is gone: the report names
// the send's place in main.cpp, withholds the count, and ends that thread
// alone.
TEST(Worker, ASendWithTheReceiverGoneFailsTheWorker) {
    auto [result, receipt] = pi::make_channel<hit_count>();
    { auto gone = std::move(receipt); }
    testing::internal::CaptureStderr();
    std::thread{[result = std::move(result)]() mutable {
        pi::run_as_worker([&] { pi::worker(std::move(result), 1'000); });
    }}.join();
    EXPECT_THAT(
        testing::internal::GetCapturedStderr(),
        pi_test::MatchesPattern("thread '<unnamed>' failed at src/main\\.cpp:[0-9]+:[0-9]+:\n"
                                "a result that had to be a success held an error: send_error \\{ \\.\\. \\}\n"));
}

}  // namespace
