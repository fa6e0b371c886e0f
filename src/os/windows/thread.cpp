#include "os/thread.hpp"

#include <memory>
#include <utility>

#include "os/windows/start_thread.hpp"

namespace pi {
namespace {

// Read once, before `main`, on the thread that runs static initialisation:
// the process's main thread. Never written after.
const DWORD main_thread_id = GetCurrentThreadId();

struct system_calls {
    static HANDLE create_thread(LPSECURITY_ATTRIBUTES attributes, SIZE_T stack, LPTHREAD_START_ROUTINE start,
                                LPVOID data, DWORD flags, LPDWORD id) {
        return CreateThread(attributes, stack, start, data, flags, id);
    }
    static DWORD last_error() { return GetLastError(); }
    static void close_handle(HANDLE handle) { CloseHandle(handle); }
};

}  // namespace

int start_detached_thread(std::unique_ptr<thread_body> body) noexcept {
    return windows::start_detached_thread_with<system_calls>(std::move(body));
}

bool on_main_thread() noexcept { return GetCurrentThreadId() == main_thread_id; }

}  // namespace pi
