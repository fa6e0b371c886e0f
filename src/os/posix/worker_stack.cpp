// The stack size of every thread the program starts on a Unix: 64 KiB, on
// every Unix alike.
//
// A C library's own choice can be far larger (glibc's is the shell's stack
// limit), and sixteen such stacks can exceed an address-space limit
// (`ulimit -v`) that the program itself fits in many times over. A worker
// uses a few KiB, its failure path included: a first report, and the
// unwinding of its thread. tests/os/linux/worker_stack_test.cpp holds that
// use to a quarter of the size; the rest is the margin for other compilers,
// C libraries and CPUs. 64 KiB is a multiple of the systems' page sizes (4
// and 16 KiB), as macOS asks a stack size to be. Each system's own sizes, and
// what the test measured: docs/performance.md, "The workers' stack".

#include "os/posix/worker_stack.hpp"

namespace pi {

std::size_t worker_stack_size() noexcept { return std::size_t{64} << 10; }

}  // namespace pi
