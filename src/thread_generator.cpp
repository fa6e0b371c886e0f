#include "thread_generator.hpp"

#include <sys/random.h>

#include <cerrno>
#include <cstddef>

#include "fatal.hpp"

namespace pi {
namespace {

xoshiro256plus seeded_from_os() {
    xoshiro256plus generator{};
    auto* bytes = reinterpret_cast<unsigned char*>(generator.s.data());
    std::size_t filled = 0;
    while (filled < sizeof generator.s) {
        const ssize_t got = ::getrandom(bytes + filled, sizeof generator.s - filled, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) fail("thread-local random generator failed to initialise: " + os_error_text(errno));
        filled += static_cast<std::size_t>(got);
    }
    return generator;
}

}  // namespace

xoshiro256plus& thread_generator() {
    thread_local xoshiro256plus generator = seeded_from_os();
    return generator;
}

}  // namespace pi
