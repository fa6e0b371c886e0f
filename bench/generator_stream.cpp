// generator_stream: writes the draws of the thread generator to stdout,
// without end, in the order in which the program's sampling loop consumes
// them, for a statistical test battery to read:
//
//     build/generator_stream | dieharder -a -g 200
//
// A draw uses the top 53 bits of a word, so only those are written: each
// draw's 53 bits, highest first, packed one after the other into one long
// bit stream, and that stream cut into 32-bit words in the machine's own
// byte order, which is how the battery reads its input (-g 200). The 11 low
// bits of each word, which no draw reads, never reach the battery.
//
// The order is that of the architecture's baseline path, which every CPU
// runs (its name goes to stderr): per round, per vector, one draw from each
// of the vector's lanes for x, then one from each for y. A wider path draws
// from more lanes a round in the same way. The 32 lanes are as freshly
// seeded as a worker's are at its first draw.

#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string_view>

#include "sampling/baseline/ops.hpp"
#include "sampling/thread_generator.hpp"
#include "sampling/xoroshiro128plus.hpp"

namespace {

constexpr int draw_bits = 53;

std::uint64_t step(pi::lane_states& lanes, unsigned lane) {
    std::uint64_t s[2] = {lanes.s[0][lane], lanes.s[1][lane]};
    const std::uint64_t word = pi::xoroshiro128plus(s);
    lanes.s[0][lane] = s[0];
    lanes.s[1][lane] = s[1];
    return word;
}

// Appends draws to a bit stream, highest bit first, and hands it on in
// 32-bit words. Invariant: `pending` holds the stream's next `pending_bits`
// bits (fewer than 32) in its low bits, and nothing above them.
class bit_packer {
public:
    template <class Out>
    void append(std::uint64_t draw, Out&& out) {
        append_bits(draw >> 32, draw_bits - 32, out);  // the top 21 bits
        append_bits(draw & 0xFFFFFFFF, 32, out);
    }

private:
    template <class Out>
    void append_bits(std::uint64_t bits, int count, Out& out) {
        pending = pending << count | bits;  // at most 31 + 32 bits
        pending_bits += count;
        if (pending_bits >= 32) {
            pending_bits -= 32;
            out(static_cast<std::uint32_t>(pending >> pending_bits));
            pending &= (std::uint64_t{1} << pending_bits) - 1;
        }
    }

    std::uint64_t pending = 0;
    int pending_bits = 0;
};

}  // namespace

int main() {
    constexpr unsigned lanes_per_vector = pi::baseline_ops::lanes;
    constexpr unsigned vectors = pi::baseline_ops::interleave;
    constexpr std::string_view name = pi::baseline_ops::name;
    std::fprintf(stderr, "generator_stream: %.*s order, %u lanes x %u vectors, 53-bit draws packed\n",
                 static_cast<int>(name.size()), name.data(), lanes_per_vector, vectors);
    pi::lane_states& lanes = pi::thread_generator();
    bit_packer packer;
    std::uint32_t block[4096];
    std::size_t filled = 0;
    auto put = [&](std::uint32_t word) { block[filled++] = word; };
    // Whole rounds only, so that the order is the path's throughout: a round
    // is 2 * lanes * interleave draws, at most 64 of 53 bits, under 107 words.
    const std::size_t room = std::size(block) - 2 * pi::generator_lanes * draw_bits / 32 - 1;
    for (;;) {
        while (filled < room) {
            for (unsigned vector = 0; vector < vectors; ++vector) {
                const unsigned first = vector * lanes_per_vector;
                for (unsigned lane = first; lane < first + lanes_per_vector; ++lane)
                    packer.append(step(lanes, lane) >> 11, put);  // x
                for (unsigned lane = first; lane < first + lanes_per_vector; ++lane)
                    packer.append(step(lanes, lane) >> 11, put);  // y
            }
        }
        if (std::fwrite(block, sizeof block[0], filled, stdout) != filled) return 0;  // the reader has gone
        filled = 0;
    }
}
