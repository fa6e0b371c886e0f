#pragma once
// The operating system's threads, as the program needs them: a thread started
// and let go at once, and whether the caller is the process's main thread.
// Windows implements both in os/windows/thread.cpp; a POSIX system starts
// threads in os/posix/thread.cpp and answers whether the caller is the main
// thread in its own os/<system>/main_thread.cpp.

namespace pi {

// What a new thread runs: entry(data). The entry owns `data` from its start.
using thread_entry = void (*)(void* data) noexcept;

// Starts a thread with no name that runs entry(data), and releases its
// handle at once: nobody joins it. Its stack is of the program's own size
// on POSIX (os/posix/worker_stack.hpp); on Windows it is the reserve that
// the .exe declares, the linker's default. Returns 0, or the operating
// system's error code when it refuses the thread; entry is then never
// called and `data` is still the caller's. Any thread may call it.
int start_detached_thread(thread_entry entry, void* data) noexcept;

// Whether the calling thread is the one the process started with.
bool on_main_thread() noexcept;

}  // namespace pi
