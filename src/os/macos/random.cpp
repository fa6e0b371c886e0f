// The random source on macOS: getentropy(2), from macOS 10.12 on, the
// kernel's own generator, which never blocks once the system has started.
#include "os/random.hpp"

#include <sys/random.h>

#include <cerrno>

#include "os/macos/entropy_parts.hpp"

namespace pi {

int fill_from_os_random(std::span<std::byte> bytes) noexcept {
    return fill_in_entropy_parts(bytes, [](std::span<std::byte> part) noexcept {
        return ::getentropy(part.data(), part.size()) == 0 ? 0 : errno;
    });
}

}  // namespace pi
