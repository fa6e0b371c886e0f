#pragma once
// macOS's getentropy(2) fills at most 256 bytes a call and refuses a longer
// request (EIO), while a generator's seed is longer: the request goes in
// parts. The call is a parameter, so that the tests can stand in for it.

#include <algorithm>
#include <cstddef>
#include <span>

namespace pi {

inline constexpr std::size_t entropy_part_most = 256;

// Fills `bytes` part by part, in order, each of at most entropy_part_most
// bytes, through `fill_part(part)`, which returns 0 or the system's error
// code. The first error ends it and is returned; the parts after it are
// never asked for.
template <class FillPart>
int fill_in_entropy_parts(std::span<std::byte> bytes, FillPart fill_part) noexcept {
    while (!bytes.empty()) {
        const std::span<std::byte> part = bytes.first(std::min(bytes.size(), entropy_part_most));
        if (const int error = fill_part(part); error != 0) return error;
        bytes = bytes.subspan(part.size());
    }
    return 0;
}

}  // namespace pi
