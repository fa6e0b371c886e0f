// A thread that start_detached_thread() makes, as the thread itself finds
// it: detached from its start, so that nobody joins it and what the system
// holds for it goes back as it ends; and a thread that it cannot start.
#include "os/thread.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

#include <cerrno>
#include <memory>
#include <semaphore>

#include "os/thread_start.hpp"
#include "thread_body.hpp"

namespace {

// The calling thread's detach state, as glibc reports it, or -1.
int own_detach_state() {
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0) return -1;
    int state = -1;
    if (pthread_attr_getdetachstate(&attributes, &state) != 0) state = -1;
    pthread_attr_destroy(&attributes);
    return state;
}

// What the thread finds, handed back once it is there. (A semaphore, not a
// std::promise: armel's C++ library, built for ARMv5, lacks the futex-based
// wait that an ARMv6 build's futures take from the headers.)
struct seen_by_thread {
    int detach_state = -1;
    std::binary_semaphore there{0};
};

TEST(LinuxThreads, AStartedThreadIsDetachedFromItsStart) {
    seen_by_thread seen;
    ASSERT_EQ(pi::start_detached_thread(pi_test::body_of([&seen] {
                  seen.detach_state = own_detach_state();
                  seen.there.release();
              })),
              0);
    seen.there.acquire();
    EXPECT_EQ(seen.detach_state, PTHREAD_CREATE_DETACHED);
}

// What a body was made to do, and what became of it.
struct body_fate {
    bool ran = false;
    bool destroyed = false;
};

// Records that it ran, and, as it goes, that it was destroyed.
class recorded_body final : public pi::thread_body {
public:
    explicit recorded_body(body_fate& fate) : fate_{fate} {}
    recorded_body(const recorded_body&) = delete;
    recorded_body& operator=(const recorded_body&) = delete;
    ~recorded_body() override { fate_.destroyed = true; }
    void run() noexcept override { fate_.ran = true; }

private:
    body_fate& fate_;
};

// What every system's start shares (os/thread_start.hpp): a thread
// the system refuses gives back the system's error, and the body it was
// handed is destroyed unrun, releasing what it owns, on the calling thread.
TEST(ThreadStart, ARefusedThreadDestroysItsBodyUnrun) {
    body_fate fate;
    const auto refuse = [](pi::thread_body*) noexcept { return EAGAIN; };
    const int refused = pi::start_thread_with(std::make_unique<recorded_body>(fate), refuse);
    EXPECT_EQ(refused, EAGAIN);
    EXPECT_TRUE(fate.destroyed);
    EXPECT_FALSE(fate.ran);
}

}  // namespace
