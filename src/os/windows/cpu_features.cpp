#include "os/cpu_features.hpp"

namespace pi {

// The compiler's CPU model checks the system's saved register state (XCR0)
// as well as the CPU's own flags. Windows builds are for x86-64 only.
bool cpu_has_avx2() noexcept { return __builtin_cpu_supports("avx2"); }
bool cpu_has_avx512f_and_dq() noexcept {
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq");
}

}  // namespace pi
