#pragma once
// spawn_detached: start a thread that nobody joins.
//
// The new thread has no name and the stack that os/thread.hpp gives it, and
// runs `body`, which it owns, under run_as_worker(): a failure in it ends
// that thread alone. The handle is released at once (os/thread.hpp); the
// body is destroyed when the thread has run it.
//
// If the operating system refuses the thread, `body` is destroyed unrun,
// releasing what it owns, and the calling thread fails with
// "failed to spawn thread: <the system's error>".

#include <concepts>
#include <memory>
#include <utility>

#include "fatal.hpp"
#include "os/thread.hpp"

namespace pi {

// The new thread's entry: it takes over the body that spawn_detached made.
template <std::invocable Body>
void run_detached(void* data) noexcept {
    const std::unique_ptr<Body> body{static_cast<Body*>(data)};
    run_as_worker(*body);
}

template <std::invocable Body>
void spawn_detached(Body body) {
    auto owned = std::make_unique<Body>(std::move(body));
    if (const int refused = start_detached_thread(run_detached<Body>, owned.get()); refused != 0) {
        owned.reset();
        fail("failed to spawn thread: " + os_error_text(refused));
    }
    static_cast<void>(owned.release());  // the new thread's now
}

}  // namespace pi
