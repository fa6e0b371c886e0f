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

// A body as the new thread runs it: under run_as_worker().
template <std::invocable Body>
class worker_body final : public thread_body {
public:
    explicit worker_body(Body body) : body_{std::move(body)} {}
    void run() noexcept override { run_as_worker(body_); }

private:
    Body body_;
};

template <std::invocable Body>
void spawn_detached(Body body) {
    if (const int refused = start_detached_thread(std::make_unique<worker_body<Body>>(std::move(body))); refused != 0)
        fail("failed to spawn thread: " + os_error_text(refused));
}

}  // namespace pi
