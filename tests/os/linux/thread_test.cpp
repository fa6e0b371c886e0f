// A thread that start_detached_thread() makes, as the thread itself finds
// it: detached from its start, so that nobody joins it and what the system
// holds for it goes back as it ends.
#include "os/thread.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

#include <future>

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

TEST(LinuxThreads, AStartedThreadIsDetachedFromItsStart) {
    std::promise<int> state;
    std::future<int> seen = state.get_future();
    ASSERT_EQ(
        pi::start_detached_thread(
            [](void* promise) noexcept { static_cast<std::promise<int>*>(promise)->set_value(own_detach_state()); },
            &state),
        0);
    EXPECT_EQ(seen.get(), PTHREAD_CREATE_DETACHED);
}

}  // namespace
