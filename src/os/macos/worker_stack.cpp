// The stack size of every thread the program starts on macOS.
//
// Left to itself, macOS gives each new thread 512 KiB, whatever the shell's
// limits; the program asks for its own size, as on every Unix. The figure
// cannot be measured here, where no Mac runs the tests: it rests on the
// same worker measured on Linux (tests/os/linux/worker_stack_test.cpp),
// which holds its use to a quarter of 64 KiB with glibc, and with musl
// built as the macOS build is, by Zig's Clang with LLVM's libc++ (the
// presets linux-musl-x86_64 and linux-musl-arm64, which print what they
// measured). On a Mac the unwinder and the error texts are libSystem's: the
// other three quarters are their margin.
//
// macOS takes only a multiple of its page size (16 KiB on 64-bit ARM, 4 KiB
// on x86-64), which 64 KiB is, and at least its PTHREAD_STACK_MIN (16 KiB on
// 64-bit ARM, 8 KiB on x86-64), to which start_detached_thread() would raise
// it. It keeps a thread's thread-local storage apart from its stack.

#include "os/posix/worker_stack.hpp"

namespace pi {

std::size_t worker_stack_size() noexcept { return std::size_t{64} << 10; }

}  // namespace pi
