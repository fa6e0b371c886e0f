#pragma once
// What each system's start_detached_thread (os/thread.hpp) shares: the
// record that hands entry(data) from the starting thread to the new one.
// The system's own call is passed in; the thread routine that the call
// takes, in the system's own signature, calls run_thread_start.

#include <memory>

#include "os/thread.hpp"

namespace pi {

struct thread_start {
    thread_entry entry;
    void* data;
};

// Runs on the new thread, first: takes over the record that `start` points
// to, frees it, and runs its entry.
inline void run_thread_start(void* start) noexcept {
    const thread_start what = *std::unique_ptr<thread_start>{static_cast<thread_start*>(start)};
    what.entry(what.data);
}

// As os/thread.hpp's start_detached_thread, with `create(record)` asking the
// system for a thread that runs run_thread_start(record) and returning 0 or
// the system's error. The record is the new thread's once it is created; a
// refusal frees it here, and the entry never runs.
template <class Create>
int start_thread_with(thread_entry entry, void* data, Create create) noexcept {
    auto start = std::make_unique<thread_start>(thread_start{entry, data});
    if (const int refused = create(start.get()); refused != 0) return refused;
    static_cast<void>(start.release());  // the new thread's now
    return 0;
}

}  // namespace pi
