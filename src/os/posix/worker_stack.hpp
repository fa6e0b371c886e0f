#pragma once
// The stack size of every thread that the program starts on a POSIX system
// (os/posix/thread.cpp): one figure for every Unix, with why it is that
// figure, in os/posix/worker_stack.cpp.

#include <cstddef>

namespace pi {

// The size asked for; start_detached_thread() raises it to the system's
// least (PTHREAD_STACK_MIN) where that is more.
std::size_t worker_stack_size() noexcept;

}  // namespace pi
