#include "os/cpu_features.hpp"

#if defined(__aarch64__)
#include <asm/hwcap.h>
#include <sys/auxv.h>

namespace pi {

// The kernel sets a capability only for what it lets user space use.
bool cpu_has_sha3() noexcept { return (getauxval(AT_HWCAP) & HWCAP_SHA3) != 0; }

}  // namespace pi
#endif
