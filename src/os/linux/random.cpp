/*
 * Fills a buffer from getrandom(2), asking again for the rest after a short or interrupted call.
 */
#include "os/random.hpp"

#include <sys/random.h>

#include <cerrno>

namespace pi {

int fill_from_os_random(std::span<std::byte> bytes) noexcept {
    while (!bytes.empty()) {
        // With flags 0 the call blocks until the kernel's generator is initialised.
        const ssize_t got = ::getrandom(bytes.data(), bytes.size(), 0);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno;
        bytes = bytes.subspan(static_cast<std::size_t>(got));
    }
    return 0;
}

}  // namespace pi
