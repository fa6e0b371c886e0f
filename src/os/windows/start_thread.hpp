#pragma once
// Starting a detached thread with the system's own call, written over the
// calls it makes, `Calls`, so that a test can stand in for the system and
// refuse it (Windows has no LD_PRELOAD). The program instantiates it once,
// with the system's calls (thread.cpp). Windows builds only.
//
// Calls gives, as static functions with the system's signatures:
//   create_thread   CreateThread: a handle, or null with the error in last_error()
//   last_error      GetLastError
//   close_handle    CloseHandle

#include <windows.h>

#include <memory>
#include <utility>

#include "os/thread.hpp"
#include "os/thread_start.hpp"

namespace pi::windows {

inline DWORD WINAPI run_thread(LPVOID body) {
    run_handed_body(body);
    return 0;
}

// As os/thread.hpp's start_detached_thread. The system's own call is used so
// that a refusal carries the system's own error code (the C runtime's thread
// start would turn it into an errno value).
template <class Calls>
int start_detached_thread_with(std::unique_ptr<thread_body> body) noexcept {
    return start_thread_with(std::move(body), [](thread_body* handed) noexcept {
        const HANDLE thread = Calls::create_thread(nullptr, 0, run_thread, handed, 0, nullptr);
        if (thread == nullptr) return static_cast<int>(Calls::last_error());
        Calls::close_handle(thread);
        return 0;
    });
}

}  // namespace pi::windows
