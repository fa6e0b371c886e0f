/*
 * Fills a thread's generator lanes with kernel random bytes on its first call, then returns a
 * reference to those same, since advanced, lanes.
 */
#include "thread_generator.hpp"

#include <sys/random.h>

#include <cerrno>

#include "fatal.hpp"

namespace pi {
namespace {

lane_states seeded_from_os() {
    lane_states lanes;
    auto* bytes = reinterpret_cast<unsigned char*>(&lanes.s);
    std::size_t filled = 0;
    // getrandom may return fewer bytes than asked, so each pass resumes at the first unfilled
    // byte; an interrupted call leaves `filled` unchanged.
    while (filled < sizeof lanes.s) {
        const ssize_t got = ::getrandom(bytes + filled, sizeof lanes.s - filled, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) fail("thread-local random generator failed to initialise: " + os_error_text(errno));
        filled += static_cast<std::size_t>(got);
    }
    return lanes;
}

}  // namespace

lane_states& thread_generator() {
    thread_local lane_states lanes = seeded_from_os();
    return lanes;
}

}  // namespace pi
