#include "os/cpu_features.hpp"

#if defined(__x86_64__) || defined(__aarch64__)
#include <sys/sysctl.h>

#include <cstddef>
#include <optional>

#include "os/macos/sha3_flag.hpp"

namespace pi {
namespace {

// The system's number for a name, or nothing where this macOS does not know
// the name.
std::optional<int> system_value(const char* name) noexcept {
    int value = 0;
    std::size_t size = sizeof value;
    if (sysctlbyname(name, &value, &size, nullptr, 0) != 0 || size != sizeof value) return std::nullopt;
    return value;
}

[[maybe_unused]] bool system_says(const char* name) noexcept { return system_value(name).value_or(0) != 0; }

}  // namespace

#if defined(__x86_64__)
// macOS turns a thread's AVX-512 state on at its first use of it, so XCR0
// does not show that state beforehand; the system's own answer covers both
// the CPU and the state it will save. Code built for AVX-512 may also use
// AVX2, which the CPU's words tell as on every system.
bool cpu_has_avx512f_and_dq() noexcept {
    return cpu_has_avx2() && system_says("hw.optional.avx512f") && system_says("hw.optional.avx512dq");
}
#else
bool cpu_has_sha3() noexcept { return sha3_from_flags(system_value); }
#endif

}  // namespace pi
#endif
