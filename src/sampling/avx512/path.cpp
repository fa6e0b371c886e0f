// The sampling path for CPUs with AVX-512 F and DQ (ops.hpp). Built with
// -mavx512f -mavx512dq and chosen only once the CPU is known to have it.

#include "os/cpu_features.hpp"
#include "sampling/avx512/ops.hpp"
#include "sampling/kernel.hpp"
#include "sampling/paths.hpp"

namespace pi {

constinit const sampling_path avx512_path = path_of<avx512_ops>(cpu_has_avx512f_and_dq);

}  // namespace pi
