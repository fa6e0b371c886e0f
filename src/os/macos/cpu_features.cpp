#include "os/cpu_features.hpp"

#if defined(__aarch64__)
#include <sys/sysctl.h>

#include <cstddef>
#include <optional>

#include "os/macos/sha3_flag.hpp"

namespace pi {
namespace {

// The system's word for a feature, where it has one.
std::optional<int> feature_flag(const char* name) noexcept {
    int value = 0;
    std::size_t size = sizeof value;
    if (sysctlbyname(name, &value, &size, nullptr, 0) != 0 || size != sizeof value) return std::nullopt;
    return value;
}

}  // namespace

bool cpu_has_sha3() noexcept { return sha3_from_flags(feature_flag); }

}  // namespace pi
#endif
