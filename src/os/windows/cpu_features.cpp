#include "os/cpu_features.hpp"

#if defined(__aarch64__)
#include <windows.h>

// FEAT_SHA3 as IsProcessorFeaturePresent names it, 64 in Microsoft's table
// of its values (the function's page in the Windows SDK's documentation),
// which Zig's mingw-w64 headers do not have yet.
#ifndef PF_ARM_SHA3_INSTRUCTIONS_AVAILABLE
#define PF_ARM_SHA3_INSTRUCTIONS_AVAILABLE 64
#endif

namespace pi {

// Windows 11 answers it from 24H2 on; an older Windows answers no to a
// feature it does not know, and the NEON path without SHA3 runs there.
bool cpu_has_sha3() noexcept { return IsProcessorFeaturePresent(PF_ARM_SHA3_INSTRUCTIONS_AVAILABLE) != 0; }

}  // namespace pi
#endif
