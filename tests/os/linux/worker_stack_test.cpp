// The workers' stack: what a worker's work uses of it, the failure path
// included, on a thread that the program's own start_detached_thread() made.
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
#include <cstdio>
#include <future>
#include <string>
#include <utility>

#include "channel.hpp"
#include "fatal.hpp"
#include "main.hpp"
#include "os/thread.hpp"
#include "sampling/sampler.hpp"

namespace {

constexpr unsigned char paint = 0xA5;
// Left unpainted below the painting frame, for the calls that paint.
constexpr std::size_t spared = 4096;

struct stack_use {
    std::size_t size = 0;  // the stack the thread was given, as the system reports it
    std::size_t used = 0;  // bytes below the painting frame that the work wrote to
};

void worker_that_fails_its_send() {
    auto [result, receipt] = pi::make_channel<pi::hit_count>();
    { auto gone = std::move(receipt); }
    pi::run_as_worker([&sending = result] { pi::must(sending.send(pi::count_hits(1'000'000))); });
}

[[gnu::noinline]] stack_use measure() {
    pthread_attr_t attributes;
    void* low = nullptr;
    std::size_t size = 0;
    pthread_getattr_np(pthread_self(), &attributes);
    pthread_attr_getstack(&attributes, &low, &size);
    pthread_attr_destroy(&attributes);
    auto* const bottom = static_cast<volatile unsigned char*>(low);
    auto* const top = static_cast<volatile unsigned char*>(__builtin_frame_address(0)) - spared;
    for (volatile unsigned char* byte = bottom; byte < top; ++byte) *byte = paint;
    worker_that_fails_its_send();
    volatile unsigned char* deepest = bottom;
    while (deepest < top && *deepest == paint) ++deepest;
    return {size, static_cast<std::size_t>(top - deepest) + spared};
}

TEST(WorkerStack, AWorkerUsesAQuarterOfItsStackAtMost) {
    std::promise<stack_use> measured;
    testing::internal::CaptureStderr();
    ASSERT_EQ(pi::start_detached_thread(
                  [](void* promise) noexcept { static_cast<std::promise<stack_use>*>(promise)->set_value(measure()); },
                  &measured),
              0);
    const stack_use use = measured.get_future().get();
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find("send_error"), std::string::npos) << "the worker did not fail its send:\n" << report;
    std::printf("a worker used %zu bytes of its %zu-byte stack\n", use.used, use.size);
    EXPECT_GE(use.size, pi::worker_stack_size());
    EXPECT_LE(use.used, use.size / 4);
}

}  // namespace
