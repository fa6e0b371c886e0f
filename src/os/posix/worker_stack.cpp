// The stack size of every thread the program starts on a Unix.
//
// Left to itself, a C library gives each new thread a stack of its own
// choosing: glibc one as large as the stack limit of the shell that started
// the program (`ulimit -s`: 8 MiB by default, or any larger limit, even one
// beyond the machine's memory), macOS 512 KiB whatever the shell's limits.
// Sixteen workers would then reserve 128 MiB or more of address space for a
// few KiB of use, and an address-space limit (`ulimit -v`) that the program
// itself fits in many times over would refuse them. So the program chooses
// the size, the same on every Unix.
//
// A worker uses a few KiB of it, the failure path included: the sampling
// loop keeps its vectors in registers and its generator in thread-local
// storage, and the deepest use is a first report's (building its text,
// writing it, and unwinding the thread, which looks up the unwinding tables
// on the way). tests/os/linux/worker_stack_test.cpp measures it in a process
// that has made no report yet, and holds it to a quarter of the size, which
// leaves a margin for other compilers, libraries and architectures;
// `build/unit --gtest_filter='WorkerStack*'` prints what it measured, and
// the musl builds (the presets linux-musl-x86_64 and linux-musl-arm64, Zig's
// Clang with LLVM's libc++, as the macOS build is made) measure it there
// too. No Mac runs the tests here: on one the unwinder and the error texts
// are libSystem's, and the other three quarters are their margin. 64 KiB
// costs sixteen workers 1 MiB of address space in all.
//
// start_detached_thread() raises the size to the system's PTHREAD_STACK_MIN
// where that is more: glibc's is 128 KiB on 64-bit ARM (16 KiB on x86-64),
// and a call to sysconf() from glibc 2.34 on; musl's is 2 KiB; macOS's
// 16 KiB on 64-bit ARM, 8 KiB on x86-64. macOS takes only a multiple of its
// page size (16 KiB on 64-bit ARM, 4 KiB on x86-64), which 64 KiB is. glibc
// keeps a thread's static thread-local storage inside the size asked for;
// musl adds it to that size, and macOS keeps it apart from the stack. The
// program's own is under a KiB. ThreadSanitizer, whose runtime keeps much
// more there, raises the size to make room for it.

#include "os/posix/worker_stack.hpp"

namespace pi {

std::size_t worker_stack_size() noexcept { return std::size_t{64} << 10; }

}  // namespace pi
