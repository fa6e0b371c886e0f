// The sampling path for CPUs with AVX2 (avx2_ops.hpp). Built with -mavx2 and
// run only once the CPU is known to have it.

#include "avx2_ops.hpp"

namespace pi {
namespace {

bool supported() noexcept { return __builtin_cpu_supports("avx2"); }

}  // namespace

extern const sampling_path avx2_path;
constinit const sampling_path avx2_path = path_of<avx2_ops>("avx2", supported);

}  // namespace pi
