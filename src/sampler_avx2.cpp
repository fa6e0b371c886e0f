// The sampling loop for CPUs with AVX2: four lanes a vector, two vectors a
// round. Built with -mavx2 and run only once the CPU is known to have it.

#include "sampling_kernel.hpp"

namespace pi {
namespace {

bool supported() noexcept { return __builtin_cpu_supports("avx2"); }

}  // namespace

extern const sampling_path avx2_path;
constinit const sampling_path avx2_path = path_of<4, 2, convert_by_bits>("avx2", supported);

}  // namespace pi
