// hand_kernel_avx2: the baseline the avx2 path is timed against. The same
// work as the program's, written out by hand in AVX2 intrinsics and sharing
// none of the program's code:
//
//     build/hand_kernel_avx2 [POINTS_PER_THREAD [THREADS]]   (defaults 9999999999 16)
//
// Each thread seeds its own generator lanes from getrandom(2), counts its
// hits, and the estimate, 4 * hits / points drawn, goes to stdout, as
// path_run prints it. Built for x86-64 only, with -mavx2 and nothing wider
// (no FMA, no AVX-512), under the build's -ffp-contract=off.
//
// The work per point is the program's: xoroshiro128+ (24, 16, 37) on
// independent lanes, x then y from one lane, a draw k * 2^-53 with k the
// word's top 53 bits, and a hit when x*x + y*y, each square and the sum
// rounded on its own, is at most 1 + 2^-52. Here the draw is taken as k
// itself and the limit as (1 + 2^-52) * 2^106: scaling by powers of two, far
// from overflow and the subnormals, changes no rounding.
//
// A thread draws whole rounds only, `vectors` * 4 points each; the at most
// 11 points of a thread that are left over are not drawn, and the estimate
// divides by the points that were.

#include <immintrin.h>
#include <sys/random.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <thread>
#include <vector>

namespace {

// Vectors stepped a round, so that their dependency chains overlap: three of
// four lanes each, as the avx2 path runs.
constexpr int vectors = 3;
constexpr std::uint64_t lanes_per_vector = 4;
constexpr std::uint64_t points_per_round = lanes_per_vector * vectors;

// Four lanes of xoroshiro128+ state.
struct lanes4 {
    __m256i s0;
    __m256i s1;
};

// A rotate left by 24 moves whole bytes: byte i of each 64-bit word comes
// from byte (i + 5) mod 8 of the same word.
__m256i rotl24(__m256i w) {
    const __m256i from = _mm256_setr_epi8(5, 6, 7, 0, 1, 2, 3, 4, 13, 14, 15, 8, 9, 10, 11, 12,  //
                                          5, 6, 7, 0, 1, 2, 3, 4, 13, 14, 15, 8, 9, 10, 11, 12);
    return _mm256_shuffle_epi8(w, from);
}

__m256i rotl37(__m256i w) { return _mm256_or_si256(_mm256_slli_epi64(w, 37), _mm256_srli_epi64(w, 27)); }

__m256i next_words(lanes4& g) {
    const __m256i sum = _mm256_add_epi64(g.s0, g.s1);
    const __m256i mixed = _mm256_xor_si256(g.s1, g.s0);
    g.s0 = _mm256_xor_si256(_mm256_xor_si256(rotl24(g.s0), mixed), _mm256_slli_epi64(mixed, 16));
    g.s1 = rotl37(mixed);
    return sum;
}

// k = w >> 11 as a double, exactly. AVX2 converts no 64-bit integers, so k's
// low 52 bits go under the exponent of 2^52, giving 2^52 + (k mod 2^52) (k's
// bit 52 falls on the exponent's lowest bit, set in 2^52 already); 2^52 is
// then taken off again unless that bit, the word's sign bit, was set.
__m256d scaled_draw(__m256i w) {
    const __m256d two_52 = _mm256_set1_pd(0x1.0p52);
    const __m256d biased = _mm256_or_pd(_mm256_castsi256_pd(_mm256_srli_epi64(w, 11)), two_52);
    const __m256d bias = _mm256_blendv_pd(two_52, _mm256_setzero_pd(), _mm256_castsi256_pd(w));
    return _mm256_sub_pd(biased, bias);
}

// Twelve lanes' states from the operating system's random source. An all-zero
// lane, which would never move, has probability 2^-128 and is not guarded.
bool seeded(lanes4 (&lanes)[vectors]) {
    std::uint64_t words[vectors][2][4];
    if (getrandom(words, sizeof words, 0) != static_cast<ssize_t>(sizeof words)) return false;
    for (int v = 0; v < vectors; ++v) {
        lanes[v].s0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(words[v][0]));
        lanes[v].s1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(words[v][1]));
    }
    return true;
}

std::uint64_t lane_sum(__m256i counts) {
    alignas(32) std::uint64_t lane[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lane), counts);
    return lane[0] + lane[1] + lane[2] + lane[3];
}

// The hits in `rounds` rounds drawn from `lanes`. Out of line, so that
// tools/count-hot-loop finds its loop in the object.
[[gnu::noinline]] std::uint64_t count_hits_on_lanes(lanes4 (&lanes)[vectors], std::uint64_t rounds) {
    const __m256d limit = _mm256_set1_pd(0x1.0000000000001p106);  // (1 + 2^-52) * 2^106
    __m256i hits[vectors];
    for (__m256i& h : hits) h = _mm256_setzero_si256();
    for (std::uint64_t r = 0; r < rounds; ++r) {
        for (int v = 0; v < vectors; ++v) {
            const __m256d x = scaled_draw(next_words(lanes[v]));
            const __m256d y = scaled_draw(next_words(lanes[v]));
            const __m256d s = _mm256_add_pd(_mm256_mul_pd(x, x), _mm256_mul_pd(y, y));
            // A hit compares all ones, -1.
            hits[v] = _mm256_sub_epi64(hits[v], _mm256_castpd_si256(_mm256_cmp_pd(s, limit, _CMP_LE_OQ)));
        }
    }
    std::uint64_t total = 0;
    for (const __m256i& h : hits) total += lane_sum(h);
    return total;
}

// One thread's hits in `rounds` rounds from freshly seeded lanes, or nothing
// if they could not be seeded.
std::optional<std::uint64_t> thread_hits(std::uint64_t rounds) {
    lanes4 lanes[vectors];
    if (!seeded(lanes)) return std::nullopt;
    return count_hits_on_lanes(lanes, rounds);
}

}  // namespace

int main(int argc, char** argv) {
    const std::uint64_t points = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 9'999'999'999;
    const unsigned threads = argc > 2 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)) : 16;
    const std::uint64_t rounds = points / points_per_round;
    if (rounds == 0 || threads == 0) {
        std::fprintf(stderr,
                     "usage: hand_kernel_avx2 [POINTS_PER_THREAD [THREADS]], at least %d points and one thread\n",
                     static_cast<int>(points_per_round));
        return 2;
    }

    std::vector<std::optional<std::uint64_t>> hits(threads);
    std::vector<std::thread> running;
    for (unsigned t = 0; t < threads; ++t) running.emplace_back([&hits, rounds, t] { hits[t] = thread_hits(rounds); });
    for (std::thread& r : running) r.join();
    std::uint64_t total = 0;
    for (const std::optional<std::uint64_t>& h : hits) {
        if (!h) {
            std::fputs("hand_kernel_avx2: getrandom failed\n", stderr);
            return 1;
        }
        total += *h;
    }
    const double drawn = static_cast<double>(rounds * points_per_round) * threads;
    std::printf("%.17g\n", static_cast<double>(total) / drawn * 4.0);
}
