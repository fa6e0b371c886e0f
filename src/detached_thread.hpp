#pragma once
// spawn_detached: start a thread that nobody joins.
//
// The new thread has the thread facility's default settings (no name, the
// default stack size) and runs `body`, which it owns, under run_as_worker():
// a failure in it ends that thread alone. The handle is released at once; the
// thread's records are freed by whichever of the two lets go of them last.
//
// If the operating system refuses the thread, `body` is destroyed unrun,
// releasing what it owns, and the calling thread fails with
// "failed to spawn thread: <the system's error>".

#include <concepts>
#include <system_error>
#include <thread>
#include <utility>

#include "fatal.hpp"

namespace pi {

template <std::invocable Body>
void spawn_detached(Body body) {
    try {
        std::thread{[body = std::move(body)]() mutable noexcept { run_as_worker(body); }}.detach();
    } catch (const std::system_error& refused) {
        fail("failed to spawn thread: " + os_error_text(refused.code().value()));
    }
}

}  // namespace pi
