#include "os/thread.hpp"

#include <sys/types.h>
#include <unistd.h>

#include <system_error>
#include <thread>

namespace pi {

int start_detached_thread(thread_entry entry, void* data) noexcept {
    try {
        std::thread{entry, data}.detach();
        return 0;
    } catch (const std::system_error& refused) {
        return refused.code().value();
    }
}

// The main thread is the one whose thread id is the process id.
bool on_main_thread() noexcept { return gettid() == getpid(); }

}  // namespace pi
