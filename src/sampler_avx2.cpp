// The sampling loop for CPUs with AVX2: four lanes a vector. Built with -mavx2
// and run only once the CPU is known to have it.

#include "sampler.hpp"
#include "sampling_kernel.hpp"

namespace pi {
namespace {

constexpr int lanes = 4;
constexpr int interleave = 2;

bool supported() noexcept { return __builtin_cpu_supports("avx2"); }

std::uint64_t count(lane_states& generator, std::uint64_t points) {
    return count_hits_on_lanes<lanes, interleave, convert_by_bits>(generator, points);
}

std::uint64_t count_stored(const std::uint64_t* words, std::uint64_t points) {
    return count_hits_in_stored_words<lanes, interleave, convert_by_bits>(words, points);
}

}  // namespace

extern const sampling_path avx2_path;
const sampling_path avx2_path{"avx2", supported, count, count_stored, lanes, interleave};

}  // namespace pi
