#include "sampling/sampler.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "sampling/baseline/ops.hpp"
#include "sampling/kernel.hpp"
#include "sampling/paths.hpp"
#include "sampling/scalar_loop.hpp"
#include "sampling/thread_generator.hpp"
#include "sampling/xoroshiro128plus.hpp"
#include "stored_sampling.hpp"

namespace {

// The first outputs of xoroshiro128+ 1.0 from 32 seeds, and what a lane
// draws and counts from them, as tests/sampling/generator_reference.py
// computes them from the generator's published definition, apart from this
// program's code.
struct known_lane {
    std::uint64_t seed[2];
    std::uint64_t outputs[4];
    double draws[4];
    std::uint64_t hits[2];      // in the first 100 and the first 105 points
    std::uint64_t after[2][2];  // the state after those points
};
constexpr std::uint64_t known_points[2] = {100, 105};
const known_lane known_lanes[] = {
#include "generator_known_answers.inc"
};
static_assert(std::size(known_lanes) == pi::generator_lanes);

// Points at the disc's edge whose verdict is the one thing that tells the
// squares and sum rounded step by step from a fused multiply-add, as
// tests/sampling/boundary_points.py finds them in exact integer arithmetic.
struct edge_point {
    std::uint64_t x;  // the draws times 2^53
    std::uint64_t y;
    bool hit;          // each square and the sum rounded on its own
    bool hit_x_fused;  // fma(x, x, y * y)
    bool hit_y_fused;  // fma(y, y, x * x)
};
const edge_point edge_points[] = {
#include "boundary_points.inc"
};

constexpr double ulp_of_one = 0x1.0p-52;

double draw_of(std::uint64_t k) { return static_cast<double>(k) * 0x1.0p-53; }

struct boundary_case {
    const char* what;
    double x;
    double y;
    bool hit;
};

const boundary_case boundary_cases[] = {
    {"origin", 0.0, 0.0, true},
    {"0.6, 0.8: rounded sum exactly 1", 0.6, 0.8, true},
    {"rounded sum 1 + 2^-52", draw_of(2'251'799'813'685), draw_of(9'007'198'973'266'012), true},
    {"rounded sum 1 + 2 * 2^-52", draw_of(2'251'799'813'685), draw_of(9'007'198'973'266'013), false},
    {"largest draw twice", 1.0 - 0x1.0p-53, 1.0 - 0x1.0p-53, false},
    {"largest draw and zero", 1.0 - 0x1.0p-53, 0.0, true},
};

TEST(HitTest, BoundaryTable) {
    EXPECT_EQ(0.6 * 0.6 + 0.8 * 0.8, 1.0);
    EXPECT_EQ(boundary_cases[2].x * boundary_cases[2].x + boundary_cases[2].y * boundary_cases[2].y, 1.0 + ulp_of_one);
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
        const std::uint64_t a = (i * 0x9E3779B97F4A7C15u) >> 11;
        const double x = draw_of(a);
        const auto b0 = static_cast<std::int64_t>(std::sqrt(1.0 - x * x) * 0x1.0p53);
        for (std::int64_t b = b0 - 4; b <= b0 + 4; ++b) {
            if (b < 0 || b >= (std::int64_t{1} << 53)) continue;
            const double y = draw_of(static_cast<std::uint64_t>(b));
            ASSERT_EQ(pi::in_quarter_disc(x, y), std::sqrt(x * x + y * y) <= 1.0) << a << ", " << b;
        }
    }
}

// Read at run time, so that the compiler cannot fold the arithmetic.
double run_time(double value) {
    volatile double stored = value;
    return stored;
}

TEST(HitTest, EdgePointsAtRunTime) {
    for (const edge_point& p : edge_points) {
        const double x = run_time(draw_of(p.x));
        const double y = run_time(draw_of(p.y));
        EXPECT_EQ(pi::in_quarter_disc(x, y), p.hit) << p.x << ", " << p.y;
        EXPECT_EQ(pi::in_quarter_disc(y, x), p.hit) << p.x << ", " << p.y << ", swapped";
    }
}

// The points are the ones that matter: fused, their verdicts change.
TEST(HitTest, EdgePointsTellFusedFromStepByStep) {
    bool some_change[2] = {false, false};
    for (const edge_point& p : edge_points) {
        const double x = run_time(draw_of(p.x));
        const double y = run_time(draw_of(p.y));
        const double y_squared = run_time(y * y);
        const double x_squared = run_time(x * x);
        EXPECT_EQ(std::fma(x, x, y_squared) <= 1.0 + ulp_of_one, p.hit_x_fused) << p.x << ", " << p.y;
        EXPECT_EQ(std::fma(y, y, x_squared) <= 1.0 + ulp_of_one, p.hit_y_fused) << p.x << ", " << p.y;
        some_change[0] |= p.hit_x_fused != p.hit;
        some_change[1] |= p.hit_y_fused != p.hit;
    }
    EXPECT_TRUE(some_change[0] && some_change[1]);
}

TEST(Xoroshiro128plus, KnownAnswers) {
    for (const known_lane& lane : known_lanes) {
        std::uint64_t s[2] = {lane.seed[0], lane.seed[1]};
        for (int i = 0; i < 4; ++i) {
            const std::uint64_t output = pi::xoroshiro128plus(s);
            EXPECT_EQ(output, lane.outputs[i]) << "seed " << lane.seed[0] << ", output " << i;
            EXPECT_EQ(pi::draw_from(output), lane.draws[i]) << "seed " << lane.seed[0] << ", output " << i;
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

// Both ways the sampling paths turn a word into a scaled draw, here on the
// baseline's vectors (the conversion does not depend on the width).
template <class Ops>
void expect_scaled_draws(const std::vector<std::uint64_t>& words, const char* how) {
    for (std::size_t first = 0; first + Ops::lanes <= words.size(); first += Ops::lanes) {
        typename Ops::word word;
        for (int lane = 0; lane < Ops::lanes; ++lane) word[lane] = words[first + lane];
        const auto scaled = Ops::scaled(word);
        for (int lane = 0; lane < Ops::lanes; ++lane) {
            EXPECT_EQ(scaled[lane], pi::draw_from(word[lane]) * 0x1.0p53) << how << ", " << word[lane];
        }
    }
}

TEST(Draw, EveryConversionTakesTheSame53Bits) {
    const std::vector<std::uint64_t> words = {0,
                                              ~std::uint64_t{0},
                                              std::uint64_t{1} << 63,
                                              (std::uint64_t{1} << 63) - 1,
                                              std::uint64_t{1} << 11,
                                              (std::uint64_t{1} << 11) - 1,
                                              0x8000000000000800u,
                                              0x7FFFFFFFFFFFF800u};
    expect_scaled_draws<pi::bits_converting_ops<2>>(words, "by bits");
    expect_scaled_draws<pi::vector_ops<2>>(words, "natively");
}

TEST(CountHits, CountsEachPairOfWordsAsOnePoint) {
    // Words as draws: (0, 0) hit, (largest, largest) miss, (0.6, 0.8) hit.
    const std::uint64_t largest = ~std::uint64_t{0};
    const std::vector<std::uint64_t> words = {
        0, 0, largest, largest, 5404319552844595ull << 11, 7205759403792794ull << 11};
    std::size_t next = 0;
    auto replay = [&] { return words[next++]; };
    EXPECT_EQ(pi::count_hits_from(replay, 3), 2u);
    EXPECT_EQ(next, words.size());
}

TEST(CountHits, ThreadGeneratorGivesAQuarterDisc) {
    constexpr std::uint64_t points = 4'000'000;
    const double share = static_cast<double>(pi::count_hits(points)) / points;
    // pi/4 within five standard deviations of a binomial share
    EXPECT_NEAR(share, M_PI / 4, 5 * std::sqrt(0.17 / points));
}

// splitmix64: a test's own source of well-mixed words.
std::uint64_t mixed(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
}

struct point_words {
    std::uint64_t x;
    std::uint64_t y;
};

constexpr std::uint64_t largest_word = ~std::uint64_t{0};

// The words that a path reads for these points, in the order it reads them.
std::vector<std::uint64_t> laid_out_for(const pi_test::stored_path& path, const std::vector<point_words>& points) {
    const std::size_t lanes = path.lanes;
    const std::size_t per_round = lanes * path.interleave;
    const std::size_t full = points.size() / per_round * per_round;
    std::vector<std::uint64_t> words;
    for (std::size_t vector = 0; vector < full; vector += lanes) {
        for (std::size_t lane = 0; lane < lanes; ++lane) words.push_back(points[vector + lane].x);
        for (std::size_t lane = 0; lane < lanes; ++lane) words.push_back(points[vector + lane].y);
    }
    for (std::size_t p = full; p < points.size(); ++p) words.insert(words.end(), {points[p].x, points[p].y});
    return words;
}

// Every sampling path of this build, and the scalar loop.
std::vector<const pi::sampling_path*> tested_paths() {
    std::vector<const pi::sampling_path*> all(pi::paths.begin(), pi::paths.end());
    all.push_back(&pi_test::scalar_path);
    return all;
}

std::string name_of(const testing::TestParamInfo<const pi::sampling_path*>& info) {
    return std::string(info.param->name);
}

// Each test runs once per path; a path that this CPU lacks is reported
// skipped.
class SamplingPath : public testing::TestWithParam<const pi::sampling_path*> {
protected:
    void SetUp() override {
        if (!path().supported()) GTEST_SKIP() << "this CPU does not support the " << path().name << " path";
        for (const pi_test::stored_path* candidate : pi_test::stored_paths())
            if (candidate->name == path().name) stored_ = candidate;
        ASSERT_NE(stored_, nullptr) << "no stored-words build of the " << path().name << " path";
    }
    const pi::sampling_path& path() const { return *GetParam(); }
    std::uint64_t per_round() const { return std::uint64_t{stored_->lanes} * stored_->interleave; }
    // The hits among these points, counted by the path's loop on stored words.
    std::uint64_t count_stored(const std::vector<point_words>& points) const {
        return stored_->count(laid_out_for(*stored_, points).data(), points.size());
    }

private:
    const pi_test::stored_path* stored_ = nullptr;
};

INSTANTIATE_TEST_SUITE_P(, SamplingPath, testing::ValuesIn(tested_paths()), name_of);

// Each lane of the path is xoroshiro128+ from its own seed: with every lane
// seeded, each lane's state after the call and the call's count; then with
// one lane seeded at a time, the others all zero (a zero state stays zero and
// draws x = y = 0, a hit), that lane's own count. A round takes a point from
// each of the first per_round lanes; lane 0 also draws the 5 points left over.
TEST_P(SamplingPath, KnownAnswersLaneByLane) {
    const std::uint64_t points = per_round() * known_points[0] + (known_points[1] - known_points[0]);
    auto drawn = [](std::size_t lane) { return lane == 0 ? 1 : 0; };  // which known count the lane's draws reach

    pi::lane_states lanes;
    for (std::size_t lane = 0; lane < pi::generator_lanes; ++lane)
        for (int w = 0; w < 2; ++w) lanes.s[w][lane] = known_lanes[lane].seed[w];
    std::uint64_t expected_hits = 0;
    for (std::size_t lane = 0; lane < per_round(); ++lane) expected_hits += known_lanes[lane].hits[drawn(lane)];
    EXPECT_EQ(path().count(lanes, points), expected_hits);
    for (std::size_t lane = 0; lane < pi::generator_lanes; ++lane) {
        const known_lane& known = known_lanes[lane];
        for (int w = 0; w < 2; ++w)
            EXPECT_EQ(lanes.s[w][lane], lane < per_round() ? known.after[drawn(lane)][w] : known.seed[w])
                << "lane " << lane << ", word " << w;
    }

    for (std::size_t lane = 0; lane < per_round(); ++lane) {
        pi::lane_states alone{};
        for (int w = 0; w < 2; ++w) alone.s[w][lane] = known_lanes[lane].seed[w];
        const std::uint64_t zero_lanes_hits = points - known_points[drawn(lane)];
        EXPECT_EQ(path().count(alone, points) - zero_lanes_hits, known_lanes[lane].hits[drawn(lane)])
            << "lane " << lane;
    }
}

// Each edge point, in each place of a round and of the points left over
// after it, among sure misses; its words' unused low bits all clear, then
// all set.
TEST_P(SamplingPath, CountsEdgePointsInEveryLane) {
    const point_words miss{largest_word, largest_word};
    for (const edge_point& p : edge_points) {
        for (std::uint64_t low : {std::uint64_t{0}, std::uint64_t{0x7FF}}) {
            for (const point_words edge :
                 {point_words{p.x << 11 | low, p.y << 11 | low}, point_words{p.y << 11 | low, p.x << 11 | low}}) {
                for (std::size_t place = 0; place < per_round() + 3; ++place) {
                    std::vector<point_words> points(per_round() + 3, miss);
                    points[place] = edge;
                    EXPECT_EQ(count_stored(points), p.hit ? 1u : 0u)
                        << p.x << ", " << p.y << ", low bits " << low << ", place " << place;
                }
            }
        }
    }
}

TEST_P(SamplingPath, CountsExactlyAsTheScalarLoop) {
    // The boundary points, each word with random bits below the 53 that count.
    std::uint64_t seed = 1;
    auto word_of = [&](double draw) {
        return static_cast<std::uint64_t>(draw * 0x1.0p53) << 11 | (mixed(seed) & 0x7FF);
    };
    std::vector<point_words> points;
    for (std::size_t p = 0; p < 100'003; ++p) {
        if (p % 97 == 0) {
            const boundary_case& c = boundary_cases[(p / 97) % std::size(boundary_cases)];
            points.push_back({word_of(c.x), word_of(c.y)});
        } else if (p % 89 == 0) {
            const double x = draw_of(mixed(seed) >> 11);  // and a y a few ulps either side of the circle
            const double y =
                std::sqrt(1.0 - x * x) + static_cast<double>(static_cast<int>(mixed(seed) % 9) - 4) * 0x1.0p-53;
            points.push_back({word_of(x), word_of(std::min(y, 1.0 - 0x1.0p-53))});
        } else {
            points.push_back({mixed(seed), mixed(seed)});
        }
    }
    // The plain scalar loop over the first `count` points, x before y.
    auto scalar_hits = [&points](std::size_t count) {
        std::size_t next = 0;
        auto replay = [&] {
            const point_words& p = points[next / 2];
            return next++ % 2 == 0 ? p.x : p.y;
        };
        return pi::count_hits_from(replay, count);
    };

    for (std::size_t count : {points.size(), std::size_t{7}, std::size_t{0}}) {
        const std::vector<point_words> some(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(count));
        EXPECT_EQ(count_stored(some), scalar_hits(count)) << count << " points";
    }
}

// Every lane of a path is one xoroshiro128+ stream, run as the scalar loop runs
// it; the points a round cannot take come from lane 0.
TEST_P(SamplingPath, EachLaneIsTheScalarGeneratorsStream) {
    std::uint64_t seed = 2;
    pi::lane_states start;
    for (auto& word : start.s)
        for (auto& lane : word) lane = mixed(seed);

    for (std::uint64_t points : {std::uint64_t{100'003}, std::uint64_t{64}, std::uint64_t{5}}) {
        pi::lane_states expected = start;
        std::uint64_t expected_hits = 0;
        for (std::size_t lane = 0; lane < per_round(); ++lane) {
            std::uint64_t s[2] = {start.s[0][lane], start.s[1][lane]};
            auto next_word = [&s] { return pi::xoroshiro128plus(s); };
            expected_hits += pi::count_hits_from(next_word, points / per_round());
            if (lane == 0) expected_hits += pi::count_hits_from(next_word, points % per_round());
            for (int w = 0; w < 2; ++w) expected.s[w][lane] = s[w];
        }
        pi::lane_states lanes = start;
        EXPECT_EQ(path().count(lanes, points), expected_hits) << points << " points";
        for (int w = 0; w < 2; ++w)
            for (std::size_t lane = 0; lane < pi::generator_lanes; ++lane)
                EXPECT_EQ(lanes.s[w][lane], expected.s[w][lane]) << points << " points, lane " << lane;
    }
}

// A thread's lanes wherever its system places its own storage: macOS's dyld
// gives each thread a copy from malloc, at 16 bytes' alignment or less, and
// its linkers may place a variable 8 bytes past a wider boundary. From lanes
// at each 8-byte offset past a 64-byte boundary, every path counts the same
// hits, and leaves the same states, as from lanes at their usual place.
TEST_P(SamplingPath, CountsTheSameFromLanesAtEveryEightByteOffset) {
    std::uint64_t seed = 3;
    pi::lane_states start;
    for (auto& word : start.s)
        for (auto& lane : word) lane = mixed(seed);
    constexpr std::uint64_t points = 10'007;
    pi::lane_states usual = start;
    const std::uint64_t usual_hits = path().count(usual, points);

    alignas(64) std::byte storage[sizeof(pi::lane_states) + 64];
    for (std::size_t offset = 0; offset < 64; offset += 8) {
        std::memcpy(storage + offset, &start, sizeof start);
        auto& placed = *std::launder(reinterpret_cast<pi::lane_states*>(storage + offset));
        EXPECT_EQ(path().count(placed, points), usual_hits) << "lanes " << offset << " bytes past a 64-byte boundary";
        EXPECT_EQ(std::memcmp(&placed, &usual, sizeof usual), 0)
            << "lanes " << offset << " bytes past a 64-byte boundary";
    }
}

// The build's paths, as sampling/paths.hpp must list them: each at most as
// wide as the one before it, and last the baseline, which every CPU runs.
TEST(Paths, WidestFirstAndTheBaselineLast) {
    const auto stored = pi_test::stored_paths();
    ASSERT_EQ(stored.size(), pi::paths.size() + 1);  // and the scalar loop's
    for (std::size_t k = 0; k < pi::paths.size(); ++k) {
        EXPECT_EQ(stored[k]->name, pi::paths[k]->name) << k;
        if (k > 0) {
            EXPECT_LE(stored[k]->lanes, stored[k - 1]->lanes) << pi::paths[k]->name;
        }
    }
    EXPECT_EQ(pi::paths.back()->name, pi::baseline_ops::name);
    EXPECT_TRUE(pi::paths.back()->supported());
}

// Each path names the lanes that a round of it steps, as its loop on stored
// words, built from the same operations, lays its words out; the known
// answer's reference takes them from the path in use (bench/path_run.cpp).
TEST(Paths, EachNamesTheLanesThatARoundSteps) {
    const auto stored = pi_test::stored_paths();
    ASSERT_EQ(stored.size(), pi::paths.size() + 1);
    for (std::size_t k = 0; k < pi::paths.size(); ++k)
        EXPECT_EQ(pi::paths[k]->lanes_per_round, stored[k]->lanes * stored[k]->interleave) << pi::paths[k]->name;
    EXPECT_EQ(pi_test::scalar_path.lanes_per_round, 1u);
}

// count_hits() runs the path that the choice gives for this CPU, on the
// calling thread's own generator, which goes on with its stream from one
// call to the next: its counts and the generator's state are those of that
// path run twice from where the thread's generator stood.
TEST(CountHits, RunsTheWidestSupportedPathOnTheThreadsGenerator) {
    const pi::sampling_path& chosen = pi::path_in_use();
    EXPECT_EQ(&chosen, &pi::widest_supported(pi::paths)) << chosen.name;

    constexpr std::uint64_t points = 10'007;
    const pi::lane_states before = pi::thread_generator();
    const std::uint64_t hits = pi::count_hits(points) + pi::count_hits(points);
    const pi::lane_states after = pi::thread_generator();
    pi::lane_states lanes = before;
    EXPECT_EQ(hits, chosen.count(lanes, points) + chosen.count(lanes, points)) << chosen.name;
    EXPECT_EQ(std::memcmp(&lanes, &after, sizeof lanes), 0) << chosen.name;
}

TEST(ThreadGenerator, EveryLaneOfEveryThreadIsSeededOnItsOwn) {
    auto first_words = [] {
        const pi::lane_states& mine = pi::thread_generator();
        return std::vector<std::uint64_t>(std::begin(mine.s[0]), std::end(mine.s[0]));
    };
    std::vector<std::uint64_t> here = first_words();
    std::vector<std::uint64_t> there;
    std::thread other{[&] { there = first_words(); }};
    other.join();
    here.insert(here.end(), there.begin(), there.end());
    std::sort(here.begin(), here.end());
    EXPECT_EQ(std::adjacent_find(here.begin(), here.end()), here.end()) << "two lanes share a seed";
}

}  // namespace
