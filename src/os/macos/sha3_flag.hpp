#pragma once
// Whether a Mac's 64-bit ARM CPU has the SHA3 extension, from the flags that
// the system gives by name (sysctlbyname): hw.optional.arm.FEAT_SHA3 from
// macOS 12 on, hw.optional.armv8_2_sha3 in macOS 11, which later systems
// still give. The lookup is a parameter, so that the tests can stand in for
// the system.

#include <optional>

namespace pi {

// `flag(name)` is the system's value for `name`, or nothing where the
// system has no such name. The newer name decides where the system has it.
template <class Flag>
bool sha3_from_flags(Flag flag) noexcept {
    std::optional<int> value = flag("hw.optional.arm.FEAT_SHA3");
    if (!value) value = flag("hw.optional.armv8_2_sha3");
    return value.value_or(0) != 0;
}

}  // namespace pi
