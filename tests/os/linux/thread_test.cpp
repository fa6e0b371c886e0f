// A thread that start_detached_thread() makes, as the thread itself finds
// it: detached from its start, so that nobody joins it and what the system
// holds for it goes back as it ends.
#include "os/thread.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

#include <semaphore>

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
    ASSERT_EQ(pi::start_detached_thread(
                  [](void* into) noexcept {
                      auto& seen = *static_cast<seen_by_thread*>(into);
                      seen.detach_state = own_detach_state();
                      seen.there.release();
                  },
                  &seen),
              0);
    seen.there.acquire();
    EXPECT_EQ(seen.detach_state, PTHREAD_CREATE_DETACHED);
}

}  // namespace
