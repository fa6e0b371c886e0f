// The workers' stack: what a worker's work uses of it, the failure path
// included, on a thread that the program's own start_detached_thread() made,
// in a process that has made no report yet, as a worker's failure is the
// first in a run (the first report and the first unwinding look up what
// later ones find ready).
// The thread paints the free part of its stack below its own frame, does a
// worker's work as spawn_detached() runs it (under run_as_worker, sampling
// from its own generator, which seeds it, then failing its send, which builds
// and writes a report and unwinds the thread), and finds how deep the paint
// was overwritten.
#include "os/posix/worker_stack.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <semaphore>
#include <utility>

#include "channel.hpp"
#include "fatal.hpp"
#include "main.hpp"
#include "os/thread.hpp"
#include "release.hpp"
#include "thread_body.hpp"

namespace {

constexpr unsigned char paint = 0xA5;
// Left unpainted below the painting frame: the red zone below the stack
// pointer, and a sanitizer's frame and calls around each painted byte.
constexpr std::size_t spared = 512;

// Paints the stack from `bottom` up to `spared` bytes below this call's own
// frame, which lies below its caller's; returns where the paint ends.
[[gnu::noinline]] std::uintptr_t paint_below_here(std::uintptr_t bottom) {
    const std::uintptr_t top = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)) - spared;
    for (std::uintptr_t byte = bottom; byte < top; ++byte) *reinterpret_cast<volatile unsigned char*>(byte) = paint;
    return top;
}

struct stack_use {
    std::size_t size = 0;  // the stack the thread was given, as the system reports it
    std::size_t used = 0;  // bytes below the painting frame that the work wrote to
};

// The worker body (main.cpp), as spawn_detached() runs it, with its
// receiving end gone.
void worker_that_fails_its_send() {
    auto [result, receipt] = pi::make_channel<pi::hit_count>();
    pi_test::release(std::move(receipt));
    pi::run_as_worker([&sending = result] { pi::worker(std::move(sending), 1'000'000); });
}

[[gnu::noinline]] stack_use measure() {
    pthread_attr_t attributes;
    void* low = nullptr;
    std::size_t size = 0;
    pthread_getattr_np(pthread_self(), &attributes);
    pthread_attr_getstack(&attributes, &low, &size);
    pthread_attr_destroy(&attributes);
    const auto bottom = reinterpret_cast<std::uintptr_t>(low);
    const std::uintptr_t top = paint_below_here(bottom);
    worker_that_fails_its_send();
    std::uintptr_t deepest = bottom;
    while (deepest < top && *reinterpret_cast<volatile unsigned char*>(deepest) == paint) ++deepest;
    return {size, static_cast<std::size_t>(top - deepest) + spared};
}

// Measures, and exits with 0 when the worker used a quarter of its stack at
// most; its report (which must be the failed send's) and the figures go to
// standard error.
// (A semaphore hands the figures over, not a std::promise: armel's C++
// library, built for ARMv5, lacks the futex-based wait that an ARMv6 build's
// futures take from the headers.)
struct measured_by_worker {
    stack_use use;
    std::binary_semaphore there{0};
};

[[noreturn]] void measure_in_this_process() {
    measured_by_worker measured;
    const int refused = pi::start_detached_thread(pi_test::body_of([&measured] {
        measured.use = measure();
        measured.there.release();
    }));
    if (refused == 0) measured.there.acquire();
    const stack_use use = measured.use;
    // To standard error for the test, and to standard output for whoever
    // wants the figure: `build/unit --gtest_filter='WorkerStack*'` in a native
    // tree; in a cross tree, whose tests run under the emulator that its
    // toolchain file sets up, `ctest --test-dir build-arm64 -R '^unit$' -V`.
    std::fprintf(stderr, "a worker used %zu bytes of its %zu-byte stack\n", use.used, use.size);
    std::printf("a worker used %zu bytes of its %zu-byte stack\n", use.used, use.size);
    std::fflush(stdout);
    // The size asked for, or more (PTHREAD_STACK_MIN; ThreadSanitizer adds
    // its own thread-local storage), but not what a shell's stack limit
    // (8 MiB by default) would have given.
    const bool sized = use.size >= pi::worker_stack_size() && use.size < (std::size_t{1} << 20);
    std::_Exit(refused == 0 && sized && use.used <= pi::worker_stack_size() / 4 ? 0 : 1);
}

// A death test, so that the measuring runs in a child process, forked before
// the test binary has made any report itself: GoogleTest runs every death
// test before the other tests, and a death test's statement runs in its
// child alone. (Not the "threadsafe" style, which starts the binary again:
// under qemu-user, no exec of a binary for another CPU succeeds.)
TEST(WorkerStackDeathTest, AWorkerUsesAQuarterOfItsStackAtMost) {
    EXPECT_EXIT(measure_in_this_process(), testing::ExitedWithCode(0),
                "send_error.*\na worker used [0-9]+ bytes of its [0-9]+-byte stack\n$");
}

}  // namespace
