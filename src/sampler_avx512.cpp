// The sampling loop for CPUs with AVX-512 F and DQ: eight lanes a vector, four
// vectors a round, and the draw's integer converted to double by one
// instruction. Built with -mavx512f -mavx512dq and run only once the CPU is
// known to have them.

#include "sampling_kernel.hpp"

namespace pi {
namespace {

bool supported() noexcept { return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq"); }

}  // namespace

extern const sampling_path avx512_path;
constinit const sampling_path avx512_path = path_of<8, 4, convert_natively>("avx512", supported);

}  // namespace pi
