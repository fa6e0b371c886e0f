// generator_stream: writes the thread generator's raw 64-bit output to
// stdout, without end, for a statistical test battery to read:
//
//     build/generator_stream | dieharder -a -g 200
//
// The words come lane after lane, 32 independent streams interleaved, as
// freshly seeded as the program's own workers have them.

#include <cstdint>
#include <cstdio>
#include <iterator>

#include "thread_generator.hpp"
#include "xoshiro256plus.hpp"

int main() {
    pi::lane_states& lanes = pi::thread_generator();
    std::uint64_t block[4096];
    for (;;) {
        for (std::size_t i = 0; i < std::size(block); ++i) {
            const std::size_t lane = i % pi::generator_lanes;
            std::uint64_t s[4] = {lanes.s[0][lane], lanes.s[1][lane], lanes.s[2][lane], lanes.s[3][lane]};
            block[i] = pi::xoshiro256plus(s);
            for (int w = 0; w < 4; ++w) lanes.s[w][lane] = s[w];
        }
        if (std::fwrite(block, sizeof block, 1, stdout) != 1) return 0;  // the reader has gone
    }
}
