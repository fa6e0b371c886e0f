#pragma once
// A mutex whose holding the compiler checks, and the condition that waits on
// it.
//
// A field marked PI_GUARDED_BY(m) is read and written only while `m` is held,
// and a function marked PI_REQUIRES(m) is called only then: Clang's
// -Wthread-safety (cmake/project_options.cmake) checks both, and any access
// elsewhere stops the build. Other compilers read the marks as nothing.
// std::mutex carries no marks of its own, so `mutex` wraps it as the
// capability the marks name. It is held only by scope: a mutex_lock takes it
// for the lock's lifetime. A condition's wait() lets it go and takes it again
// within the call, so the caller holds it before and after, as the compiler
// sees it, and checks again after the wait what it waits for.

#include <condition_variable>
#include <mutex>

#if defined(__clang__)
#define PI_THREAD_SAFETY(attribute) __attribute__((attribute))
#else
#define PI_THREAD_SAFETY(attribute)
#endif

#define PI_CAPABILITY(kind) PI_THREAD_SAFETY(capability(kind))
#define PI_SCOPED_CAPABILITY PI_THREAD_SAFETY(scoped_lockable)
#define PI_GUARDED_BY(held) PI_THREAD_SAFETY(guarded_by(held))
#define PI_REQUIRES(...) PI_THREAD_SAFETY(requires_capability(__VA_ARGS__))
#define PI_ACQUIRE(...) PI_THREAD_SAFETY(acquire_capability(__VA_ARGS__))
#define PI_RELEASE(...) PI_THREAD_SAFETY(release_capability(__VA_ARGS__))

namespace pi {

class PI_CAPABILITY("mutex") mutex {
private:
    friend class mutex_lock;
    friend class condition;

    void lock() PI_ACQUIRE() { native_.lock(); }
    void unlock() PI_RELEASE() { native_.unlock(); }

    std::mutex native_;
};

// Holds `held` from its construction to its destruction.
class PI_SCOPED_CAPABILITY mutex_lock {
public:
    explicit mutex_lock(mutex& held) PI_ACQUIRE(held) : held_{held} { held_.lock(); }
    ~mutex_lock() PI_RELEASE() { held_.unlock(); }
    mutex_lock(const mutex_lock&) = delete;
    mutex_lock& operator=(const mutex_lock&) = delete;

private:
    mutex& held_;
};

class condition {
public:
    // Lets `held` go until a notify_all() or a spurious wake-up, then takes it
    // again before it returns.
    void wait(mutex& held) PI_REQUIRES(held) {
        std::unique_lock native{held.native_, std::adopt_lock};
        changed_.wait(native);
        static_cast<void>(native.release());  // still held, by the caller
    }
    // Wakes every thread that waits on this condition.
    void notify_all() noexcept { changed_.notify_all(); }

private:
    std::condition_variable changed_;
};

}  // namespace pi
