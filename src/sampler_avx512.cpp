// The sampling loop for CPUs with AVX-512 F and DQ: eight lanes a vector, and
// the draw's integer converted to double by one instruction. Built with
// -mavx512f -mavx512dq and run only once the CPU is known to have them.

#include "sampler.hpp"
#include "sampling_kernel.hpp"

namespace pi {
namespace {

constexpr int lanes = 8;
constexpr int interleave = 4;

bool supported() noexcept { return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq"); }

std::uint64_t count(lane_states& generator, std::uint64_t points) {
    return count_hits_on_lanes<lanes, interleave, convert_natively>(generator, points);
}

std::uint64_t count_stored(const std::uint64_t* words, std::uint64_t points) {
    return count_hits_in_stored_words<lanes, interleave, convert_natively>(words, points);
}

}  // namespace

extern const sampling_path avx512_path;
const sampling_path avx512_path{"avx512", supported, count, count_stored, lanes, interleave};

}  // namespace pi
