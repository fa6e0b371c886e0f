#include "os/cpu_features.hpp"

#if defined(__aarch64__)
#include <asm/hwcap.h>
#include <sys/auxv.h>
#endif

namespace pi {

// The compiler's CPU model checks the system's saved register state (XCR0)
// as well as the CPU's own flags.
#if defined(__x86_64__)
bool cpu_has_avx2() noexcept { return __builtin_cpu_supports("avx2"); }
bool cpu_has_avx512f_and_dq() noexcept {
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq");
}
#elif defined(__aarch64__)
// The kernel sets a capability only for what it lets user space use.
bool cpu_has_sha3() noexcept { return (getauxval(AT_HWCAP) & HWCAP_SHA3) != 0; }
#endif

}  // namespace pi
