#include "os/cpu_features.hpp"

#if defined(__x86_64__)
namespace pi {

// The compiler's CPU model reads the CPU's own flags and the register state
// that the system saves (XCR0), the same way on every system.
bool cpu_has_avx2() noexcept { return __builtin_cpu_supports("avx2"); }
bool cpu_has_avx512f_and_dq() noexcept {
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq");
}

}  // namespace pi
#endif
