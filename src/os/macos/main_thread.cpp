// Whether the caller is the main thread (os/thread.hpp), on macOS.
#include <pthread.h>

#include "os/thread.hpp"

namespace pi {

bool on_main_thread() noexcept { return pthread_main_np() != 0; }

}  // namespace pi
