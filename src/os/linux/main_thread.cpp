// Whether the caller is the main thread (os/thread.hpp), on Linux.
#include <sys/types.h>
#include <unistd.h>

#include "os/thread.hpp"

namespace pi {

// The main thread is the one whose thread id is the process id.
bool on_main_thread() noexcept { return gettid() == getpid(); }

}  // namespace pi
