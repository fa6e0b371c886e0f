#include "os/cpu_features.hpp"

#if defined(__x86_64__)
#include <sys/sysctl.h>

#include <cstddef>

namespace pi {
namespace {

// Whether the system answers the name with a number other than 0; a name
// that this macOS does not know is a no.
bool system_says(const char* name) noexcept {
    int value = 0;
    std::size_t size = sizeof value;
    return sysctlbyname(name, &value, &size, nullptr, 0) == 0 && size == sizeof value && value != 0;
}

}  // namespace

// macOS turns a thread's AVX-512 state on at its first use of it, so XCR0
// does not show that state beforehand; the system's own answer covers both
// the CPU and the state it will save. Code built for AVX-512 may also use
// AVX2, which the CPU's words tell as on every system.
bool cpu_has_avx512f_and_dq() noexcept {
    return cpu_has_avx2() && system_says("hw.optional.avx512f") && system_says("hw.optional.avx512dq");
}

}  // namespace pi
#endif
