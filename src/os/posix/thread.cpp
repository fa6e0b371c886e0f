// Starting a thread with POSIX threads. Whether the caller is the main
// thread, the other half of os/thread.hpp, each system answers its own way
// (os/<system>/main_thread.cpp).
#include "os/thread.hpp"

#include <pthread.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <utility>

#include "os/posix/worker_stack.hpp"
#include "os/thread_start.hpp"

namespace pi {
namespace {

void* run_thread(void* body) {
    run_handed_body(body);
    return nullptr;
}

// The attributes of every thread the program starts: detached, with a stack
// of the program's own size.
class thread_attributes {
public:
    thread_attributes() noexcept : error_{pthread_attr_init(&attributes_)}, initialised_{error_ == 0} {
        if (!initialised_) return;
        // PTHREAD_STACK_MIN may be a call (to sysconf()), not a constant.
        const auto least = static_cast<std::size_t>(PTHREAD_STACK_MIN);
        error_ = pthread_attr_setstacksize(&attributes_, std::max(worker_stack_size(), least));
        if (error_ == 0) error_ = pthread_attr_setdetachstate(&attributes_, PTHREAD_CREATE_DETACHED);
    }
    thread_attributes(const thread_attributes&) = delete;
    thread_attributes& operator=(const thread_attributes&) = delete;
    ~thread_attributes() {
        if (initialised_) pthread_attr_destroy(&attributes_);
    }

    // 0 once they are all set, else the system's error.
    int error() const noexcept { return error_; }
    const pthread_attr_t* get() const noexcept { return &attributes_; }

private:
    pthread_attr_t attributes_;
    int error_;
    bool initialised_;  // pthread_attr_init succeeded: destroy them at the end
};

}  // namespace

int start_detached_thread(std::unique_ptr<thread_body> body) noexcept {
    const thread_attributes attributes;
    if (attributes.error() != 0) return attributes.error();
    return start_thread_with(std::move(body), [&attributes](thread_body* handed) noexcept {
        pthread_t thread;
        return pthread_create(&thread, attributes.get(), run_thread, handed);
    });
}

}  // namespace pi
