/*
 * Tests sampling from the bottom up: the verdict on one point, the conversion of a word to a draw,
 * the count over a sequence of words, and the generator that each thread draws from. Exact cases
 * use chosen draws or replayed words; only the test on the thread's generator allows a statistical
 * tolerance.
 */
#include "sampler.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

#include "thread_generator.hpp"

namespace {

constexpr double ulp_of_one = 0x1.0p-52;

// Exact for k below 2^53, so neighbouring k give draws one step of 2^-53 apart.
double draw_of(std::uint64_t k) { return static_cast<double>(k) * 0x1.0p-53; }

struct boundary_case {
    const char* what;
    double x;
    double y;
    bool hit;
};

// BoundaryTable reads entries 2 and 3 by index, so their places matter; their y differ by a single
// step.
const boundary_case boundary_cases[] = {
    {"origin", 0.0, 0.0, true},
    {"0.6, 0.8: rounded sum exactly 1", 0.6, 0.8, true},
    {"rounded sum 1 + 2^-52", draw_of(2'251'799'813'685), draw_of(9'007'198'973'266'012), true},
    {"rounded sum 1 + 2 * 2^-52", draw_of(2'251'799'813'685), draw_of(9'007'198'973'266'013), false},
    {"largest draw twice", 1.0 - 0x1.0p-53, 1.0 - 0x1.0p-53, false},
    {"largest draw and zero", 1.0 - 0x1.0p-53, 0.0, true},
};

TEST(HitTest, BoundaryTable) {
    // First confirm that the sums round as the table says, since the verdicts below rest on it.
    EXPECT_EQ(0.6 * 0.6 + 0.8 * 0.8, 1.0);
    EXPECT_EQ(boundary_cases[2].x * boundary_cases[2].x + boundary_cases[2].y * boundary_cases[2].y,
              1.0 + ulp_of_one);
    EXPECT_EQ(boundary_cases[3].x * boundary_cases[3].x + boundary_cases[3].y * boundary_cases[3].y,
              1.0 + 2 * ulp_of_one);
    for (const auto& c : boundary_cases) {
        EXPECT_EQ(pi::in_quarter_disc(c.x, c.y), c.hit) << c.what;
        EXPECT_EQ(pi::in_quarter_disc(c.y, c.x), c.hit) << c.what << ", swapped";
    }
}

// Comparing s with 1 + 2^-52 must count exactly the points whose rounded
// square root is at most 1: walk y across the circle, ulp by ulp, for many x.
TEST(HitTest, SameSetAsTheSquareRoot) {
    for (std::uint64_t i = 1; i <= 200'000; ++i) {
        // The product wraps modulo 2^64 and the shift leaves 53 bits, so x is a possible draw
        // below 1.
        const std::uint64_t a = (i * 0x9E3779B97F4A7C15u) >> 11;
        const double x = draw_of(a);
        const auto b0 = static_cast<std::int64_t>(std::sqrt(1.0 - x * x) * 0x1.0p53);
        for (std::int64_t b = b0 - 4; b <= b0 + 4; ++b) {
            // Near the ends of the arc the walk leaves the range of draws: for a tiny x, b0 can be
            // 2^53, and only the four steps below it are kept.
            if (b < 0 || b >= (std::int64_t{1} << 53)) continue;
            const double y = draw_of(static_cast<std::uint64_t>(b));
            ASSERT_EQ(pi::in_quarter_disc(x, y), std::sqrt(x * x + y * y) <= 1.0) << a << ", " << b;
        }
    }
}

TEST(Draw, TakesTheTop53BitsExactly) {
    EXPECT_EQ(pi::draw_from(0), 0.0);
    EXPECT_EQ(pi::draw_from(~std::uint64_t{0}), 1.0 - 0x1.0p-53);
    EXPECT_EQ(pi::draw_from(std::uint64_t{1} << 11), 0x1.0p-53);
    EXPECT_EQ(pi::draw_from((std::uint64_t{1} << 11) - 1), 0.0);
    EXPECT_EQ(pi::draw_from(std::uint64_t{1} << 63), 0.5);
    // 53 bits, not 52: the lowest bit that a draw keeps is its own step.
    EXPECT_EQ(pi::draw_from((std::uint64_t{1} << 63) | (std::uint64_t{1} << 11)), 0.5 + 0x1.0p-53);
}

TEST(CountHits, CountsEachPairOfWordsAsOnePoint) {
    // Words as draws: (0, 0) hit, (largest, largest) miss, (0.6, 0.8) hit.
    const std::uint64_t largest = ~std::uint64_t{0};
    const std::vector<std::uint64_t> words = {0, 0, largest, largest, 5404319552844595ull << 11,
                                              7205759403792794ull << 11};
    std::size_t next = 0;
    // Captures by reference, so that next afterwards tells how many words were taken: two for each
    // of three points.
    auto replay = [&] { return words[next++]; };
    EXPECT_EQ(pi::count_hits_from(replay, 3), 2u);
    EXPECT_EQ(next, words.size());
}

TEST(CountHits, ThreadGeneratorGivesAQuarterDisc) {
    // The variance of one point is pi/4 * (1 - pi/4), about 0.1685, taken as 0.17; with 4'000'000
    // points the tolerance is about 0.00103.
    constexpr std::uint64_t points = 4'000'000;
    const double share = static_cast<double>(pi::count_hits(points)) / points;
    // pi/4 within five standard deviations of a binomial share
    EXPECT_NEAR(share, M_PI / 4, 5 * std::sqrt(0.17 / points));
}

TEST(ThreadGenerator, EachThreadHasItsOwn) {
    auto first_words = [] {
        pi::xoshiro256plus& mine = pi::thread_generator();
        return std::vector<std::uint64_t>{mine(), mine(), mine(), mine()};
    };
    std::vector<std::uint64_t> here = first_words();
    std::vector<std::uint64_t> there;
    std::thread other{[&] { there = first_words(); }};
    // The join must come before the comparison, as the other thread writes there.
    other.join();
    EXPECT_NE(here, there);
    EXPECT_NE(&pi::thread_generator(), nullptr);
}

}  // namespace
