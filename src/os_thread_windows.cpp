#include <memory>

#include "os_thread.hpp"
#include "os_windows_calls.hpp"

namespace pi {
namespace {

// Read once, before `main`, on the thread that runs static initialisation:
// the process's main thread. Never written after.
const DWORD main_thread_id = GetCurrentThreadId();

struct thread_start {
    thread_entry entry;
    void* data;
};

DWORD WINAPI run_thread(LPVOID start) {
    const thread_start what = *std::unique_ptr<thread_start>{static_cast<thread_start*>(start)};
    what.entry(what.data);
    return 0;
}

}  // namespace

namespace windows {

// The thread is started with the system's own call, so that a refusal
// carries the system's own error code (the C runtime's thread start would
// turn it into an errno value).
int start_detached_thread(create_thread_call create_thread, thread_entry entry, void* data) noexcept {
    auto start = std::make_unique<thread_start>(thread_start{entry, data});
    HANDLE thread = create_thread(nullptr, 0, run_thread, start.get(), 0, nullptr);
    if (thread == nullptr) return static_cast<int>(GetLastError());
    static_cast<void>(start.release());  // run_thread owns it now
    CloseHandle(thread);
    return 0;
}

}  // namespace windows

int start_detached_thread(thread_entry entry, void* data) noexcept {
    return windows::start_detached_thread(CreateThread, entry, data);
}

bool on_main_thread() noexcept { return GetCurrentThreadId() == main_thread_id; }

}  // namespace pi
