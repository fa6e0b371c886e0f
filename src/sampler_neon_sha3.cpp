// The sampling path for 64-bit ARM CPUs with the SHA3 extension
// (neon_sha3_ops.hpp). Built with +sha3 and run only once the CPU reports it.

#include <asm/hwcap.h>
#include <sys/auxv.h>

#include "neon_sha3_ops.hpp"

namespace pi {
namespace {

bool supported() noexcept { return (getauxval(AT_HWCAP) & HWCAP_SHA3) != 0; }

}  // namespace

extern const sampling_path neon_sha3_path;
constinit const sampling_path neon_sha3_path = path_of<neon_sha3_ops>("neon_sha3", supported);

}  // namespace pi
