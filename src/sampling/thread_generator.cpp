/*
 * Seeds a thread's lanes at its first call and returns the same lanes afterwards.
 */
#include "sampling/thread_generator.hpp"

#include <cstddef>
#include <span>

#include "fatal.hpp"
#include "os/random.hpp"

namespace pi {
namespace {

lane_states seeded_from_os() {
    lane_states lanes;
    if (const int error = fill_from_os_random(std::as_writable_bytes(std::span{lanes.s})); error != 0)
        fail("thread-local random generator failed to initialise: " + os_error_text(error));
    return lanes;
}

}  // namespace

lane_states& thread_generator() {
    thread_local lane_states lanes = seeded_from_os();
    // Callers step these lanes in place; the reference must not outlive the thread.
    return lanes;
}

}  // namespace pi
