// generator_stream: writes the thread generator's raw 64-bit output to
// stdout, without end, in the order in which the program's sampling loop
// consumes it, for a statistical test battery to read:
//
//     build/generator_stream | dieharder -a -g 200
//
// The order is that of the widest path this CPU supports (its name goes to
// stderr): per round, per vector, one word from each of the vector's lanes
// for x, then one from each for y. The 32 lanes are as freshly seeded as a
// worker's are at its first draw.

#include <cstdint>
#include <cstdio>
#include <iterator>

#include "sampler.hpp"
#include "thread_generator.hpp"
#include "xoroshiro128plus.hpp"

namespace {

std::uint64_t step(pi::lane_states& lanes, unsigned lane) {
    std::uint64_t s[2] = {lanes.s[0][lane], lanes.s[1][lane]};
    const std::uint64_t word = pi::xoroshiro128plus(s);
    lanes.s[0][lane] = s[0];
    lanes.s[1][lane] = s[1];
    return word;
}

}  // namespace

int main() {
    const pi::sampling_path& path = pi::widest_supported_path();
    std::fprintf(stderr, "generator_stream: %.*s order, %u lanes x %u vectors\n", static_cast<int>(path.name.size()),
                 path.name.data(), path.lanes, path.interleave);
    pi::lane_states& lanes = pi::thread_generator();
    // Whole rounds only: a round is 2 * lanes * interleave words (24 for
    // avx2, so no power of two holds a whole number of them).
    const std::size_t round = 2 * std::size_t{path.lanes} * path.interleave;
    std::uint64_t block[4096];
    for (;;) {
        std::size_t i = 0;
        while (i + round <= std::size(block)) {
            for (unsigned vector = 0; vector < path.interleave; ++vector) {
                const unsigned first = vector * path.lanes;
                for (unsigned lane = first; lane < first + path.lanes; ++lane) block[i++] = step(lanes, lane);  // x
                for (unsigned lane = first; lane < first + path.lanes; ++lane) block[i++] = step(lanes, lane);  // y
            }
        }
        if (std::fwrite(block, sizeof block[0], i, stdout) != i) return 0;  // the reader has gone
    }
}
