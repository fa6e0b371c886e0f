#pragma once
// What each system's start_detached_thread (os/thread.hpp) shares: the body
// handed across the system's call, whose routine takes a plain pointer. The
// system's own call is passed in; the thread routine that the call takes, in
// the system's own signature, calls run_handed_body.

#include <memory>

#include "os/thread.hpp"

namespace pi {

// Runs on the new thread, first: takes back the body that start_thread_with
// handed over, runs it and destroys it.
inline void run_handed_body(void* body) noexcept {
    const std::unique_ptr<thread_body> owned{static_cast<thread_body*>(body)};
    owned->run();
}

// As os/thread.hpp's start_detached_thread, with `create(body)` asking the
// system for a thread that runs run_handed_body(body) and returning 0 or the
// system's error. The body is the new thread's once it is created; a refusal
// destroys it unrun, on the calling thread.
template <class Create>
int start_thread_with(std::unique_ptr<thread_body> body, Create create) noexcept {
    const int refused = create(body.get());
    if (refused == 0) static_cast<void>(body.release());  // the new thread's now
    return refused;
}

}  // namespace pi
