// The sampling path for CPUs with AVX-512 F and DQ (avx512_ops.hpp). Built
// with -mavx512f -mavx512dq and run only once the CPU is known to have them.

#include "avx512_ops.hpp"

namespace pi {
namespace {

bool supported() noexcept { return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq"); }

}  // namespace

extern const sampling_path avx512_path;
constinit const sampling_path avx512_path = path_of<avx512_ops>("avx512", supported);

}  // namespace pi
