// The sampling path for CPUs with AVX2 (ops.hpp). Built with
// -mavx2 and chosen only once the CPU is known to have it.

#include "os/cpu_features.hpp"
#include "sampling/avx2/ops.hpp"
#include "sampling/kernel.hpp"
#include "sampling/paths.hpp"

namespace pi {

constinit const sampling_path avx2_path = path_of<avx2_ops>(cpu_has_avx2);

}  // namespace pi
