// The sampling path for 64-bit ARM CPUs with the SHA3 extension (ops.hpp). Built with
// +sha3 and chosen only once the CPU is known to have it.

#include "os/cpu_features.hpp"
#include "sampling/kernel.hpp"
#include "sampling/neon_sha3/ops.hpp"
#include "sampling/paths.hpp"

namespace pi {

constinit const sampling_path neon_sha3_path = path_of<neon_sha3_ops>(cpu_has_sha3);

}  // namespace pi
