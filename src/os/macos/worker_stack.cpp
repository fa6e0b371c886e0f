// The stack size of every thread the program starts on macOS.
//
// Left to itself, macOS gives each new thread 512 KiB, whatever the shell's
// limits; the program asks for its own size, as on every Unix. The figure
// cannot be measured here, on a Mac the tests are not run: it rests on the
// same worker measured on Linux (tests/os/linux/worker_stack_test.cpp),
// where it uses 4,968 bytes with GCC 12 and glibc on x86-64 and 8,624 bytes
// built as the macOS build is, by Zig's Clang 16 with LLVM's libc++, on
// 64-bit ARM with musl. On a Mac the unwinder and the error texts are
// libSystem's: 64 KiB leaves seven times the larger of those for them.
//
// macOS takes only a multiple of its page size (16 KiB on 64-bit ARM, 4 KiB
// on x86-64), which 64 KiB is, and at least its PTHREAD_STACK_MIN (16 KiB on
// 64-bit ARM, 8 KiB on x86-64), to which start_detached_thread() would raise
// it. It keeps a thread's thread-local storage apart from its stack.

#include "os/posix/worker_stack.hpp"

namespace pi {

std::size_t worker_stack_size() noexcept { return std::size_t{64} << 10; }

}  // namespace pi
