#pragma once
// The operating system's threads, as the program needs them: a thread started
// and let go at once, and whether the caller is the process's main thread.
// Windows implements both in os/windows/thread.cpp; a POSIX system starts
// threads in os/posix/thread.cpp and answers whether the caller is the main
// thread in its own os/<system>/main_thread.cpp.

#include <memory>

namespace pi {

// What a new thread runs, and owns from its start: run(), then the
// destructor, both on that thread.
class thread_body {
public:
    thread_body() = default;
    thread_body(const thread_body&) = delete;
    thread_body& operator=(const thread_body&) = delete;
    virtual ~thread_body() = default;
    virtual void run() noexcept = 0;
};

// Starts a thread with no name that runs `body`, and releases its handle at
// once: nobody joins it. Its stack is of the program's own size on POSIX
// (os/posix/worker_stack.hpp); on Windows it is the reserve that the .exe
// declares, the linker's default. Returns 0, or the operating system's error
// code when it refuses the thread; `body` is then destroyed unrun, on the
// calling thread, by the end of the call's full expression. Any thread may
// call it.
int start_detached_thread(std::unique_ptr<thread_body> body) noexcept;

// Whether the calling thread is the one the process started with.
bool on_main_thread() noexcept;

}  // namespace pi
