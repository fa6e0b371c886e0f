// pthread's stand-ins. macOS's objects are larger than glibc's and begin
// with a signature word, which the static initialisers set (mutex, condition
// variable, once): glibc's object lives in the bytes after that word,
// where a statically initialised macOS object is zero, as glibc's
// initialiser is. A condition variable is the one exception: glibc's fills
// macOS's 48 bytes whole, so each use swaps a static initialiser's
// signature for glibc's zero, atomically; glibc's first word, which then
// lies there, counts the waits, and would be taken for the signature only
// after 0x3CB0B1BB / 2 of them, far beyond any run of the tests. Attributes keep macOS's values
// in macOS's object and are translated when they are used. Error numbers
// returned are macOS's.
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "errno_numbers.hpp"
#include "stand_ins.hpp"

namespace macho {
namespace {

using detail::cannot;

int macos(int glibc_result) noexcept { return glibc_result == 0 ? 0 : to_macos_errno(glibc_result); }

constexpr std::uint64_t mutex_signature = 0x32AAABA7;
constexpr std::uint64_t errorcheck_mutex_signature = 0x32AAABA1;
constexpr std::uint64_t recursive_mutex_signature = 0x32AAABA2;
constexpr std::uint64_t firstfit_mutex_signature = 0x32AAABA3;
constexpr std::uint64_t cond_signature = 0x3CB0B1BB;
constexpr std::uint64_t initialised_mutex = 0x4D555458;  // the loader's own mark
constexpr std::uint64_t attributes_mark = 0x41545452;

// A macOS object of `bytes` bytes: the signature word, then the rest.
template <std::size_t bytes>
struct macos_object {
    std::uint64_t signature;
    alignas(8) unsigned char opaque[bytes - sizeof(std::uint64_t)];
};
using macos_mutex = macos_object<64>;
using macos_cond = macos_object<48>;
using macos_once = macos_object<16>;
static_assert(sizeof(pthread_mutex_t) <= sizeof(macos_mutex::opaque));
static_assert(sizeof(pthread_cond_t) == sizeof(macos_cond));
static_assert(sizeof(pthread_once_t) <= sizeof(macos_once::opaque));

// macOS's thread attributes (64 bytes) and mutex attributes (16), holding
// macOS's values.
struct macos_attributes {
    std::uint64_t signature;
    int detach_state;
    int mutex_type;
    std::size_t stack_size;  // 0: the system's default
    unsigned char unused[40];
};

pthread_mutex_t* glibc_mutex(void* mutex) {
    auto* m = static_cast<macos_mutex*>(mutex);
    switch (m->signature) {
        case mutex_signature:
        case initialised_mutex:
            return reinterpret_cast<pthread_mutex_t*>(m->opaque);
        case errorcheck_mutex_signature:
        case recursive_mutex_signature:
        case firstfit_mutex_signature:
            cannot("a statically initialised mutex of a type other than the default");
        default:
            cannot("a mutex that is not initialised");
    }
}

pthread_cond_t* glibc_cond(void* cond) {
    std::atomic_ref<std::uint64_t> signature(static_cast<macos_cond*>(cond)->signature);
    std::uint64_t expected = cond_signature;
    signature.compare_exchange_strong(expected, 0);
    return static_cast<pthread_cond_t*>(cond);
}

// The thread's macOS pthread_t, which the program keeps as a pointer.
void* as_macos(pthread_t thread) { return reinterpret_cast<void*>(thread); }
pthread_t as_glibc(void* thread) { return reinterpret_cast<pthread_t>(thread); }

int attr_init(macos_attributes* attr) {
    *attr = {};
    attr->signature = attributes_mark;
    attr->detach_state = 1;  // PTHREAD_CREATE_JOINABLE
    return 0;
}
int attr_destroy(macos_attributes*) { return 0; }
int attr_setdetachstate(macos_attributes* attr, int state) {
    if (state != 1 && state != 2) return to_macos_errno(EINVAL);
    attr->detach_state = state;
    return 0;
}
int attr_setstacksize(macos_attributes* attr, std::size_t size) {
    // macOS takes a multiple of its page size from its PTHREAD_STACK_MIN on.
#if defined(__x86_64__)
    constexpr std::size_t macos_stack_min = 8192;
#else
    constexpr std::size_t macos_stack_min = 16384;
#endif
    const std::size_t page = sysconf(_SC_PAGESIZE);
    if (size < macos_stack_min || size % page != 0) return to_macos_errno(EINVAL);
    attr->stack_size = size;
    return 0;
}

int create(void** thread, const macos_attributes* attr, void* (*start)(void*), void* argument) {
    pthread_attr_t glibc;
    pthread_attr_init(&glibc);
    if (attr != nullptr) {
        if (attr->signature != attributes_mark) cannot("pthread_create with attributes that are not initialised");
        pthread_attr_setdetachstate(&glibc,
                                    attr->detach_state == 2 ? PTHREAD_CREATE_DETACHED : PTHREAD_CREATE_JOINABLE);
        // glibc's least stack is larger on 64-bit ARM (128 KiB) than macOS's.
        if (attr->stack_size != 0)
            pthread_attr_setstacksize(&glibc, std::max<std::size_t>(attr->stack_size, PTHREAD_STACK_MIN));
    }
    pthread_t created;
    const int result = pthread_create(&created, &glibc, start, argument);
    pthread_attr_destroy(&glibc);
    if (result == 0) *thread = as_macos(created);
    return macos(result);
}
int detach(void* thread) { return macos(pthread_detach(as_glibc(thread))); }
int join(void* thread, void** result) { return macos(pthread_join(as_glibc(thread), result)); }
void* self() { return as_macos(pthread_self()); }
int main_np() { return getpid() == static_cast<pid_t>(syscall(SYS_gettid)) ? 1 : 0; }
unsigned mach_thread_np(void* thread) {
    if (as_glibc(thread) != pthread_self()) cannot("pthread_mach_thread_np of another thread");
    return static_cast<unsigned>(syscall(SYS_gettid));
}

int mutexattr_init(macos_attributes* attr) {
    attr->signature = attributes_mark;
    attr->mutex_type = 0;  // PTHREAD_MUTEX_NORMAL, macOS's default
    return 0;
}
int mutexattr_destroy(macos_attributes*) { return 0; }
int mutexattr_settype(macos_attributes* attr, int type) {
    if (type < 0 || type > 2) return to_macos_errno(EINVAL);
    attr->mutex_type = type;
    return 0;
}
int mutex_init(macos_mutex* mutex, const macos_attributes* attr) {
    pthread_mutexattr_t glibc;
    pthread_mutexattr_init(&glibc);
    if (attr != nullptr) {
        if (attr->signature != attributes_mark) cannot("pthread_mutex_init with attributes that are not initialised");
        // macOS: 0 normal, 1 error-checking, 2 recursive.
        constexpr int types[] = {PTHREAD_MUTEX_NORMAL, PTHREAD_MUTEX_ERRORCHECK, PTHREAD_MUTEX_RECURSIVE};
        pthread_mutexattr_settype(&glibc, types[attr->mutex_type]);
    }
    mutex->signature = initialised_mutex;
    const int result = pthread_mutex_init(reinterpret_cast<pthread_mutex_t*>(mutex->opaque), &glibc);
    pthread_mutexattr_destroy(&glibc);
    return macos(result);
}
int mutex_destroy(void* mutex) { return macos(pthread_mutex_destroy(glibc_mutex(mutex))); }
int mutex_lock(void* mutex) { return macos(pthread_mutex_lock(glibc_mutex(mutex))); }
int mutex_trylock(void* mutex) { return macos(pthread_mutex_trylock(glibc_mutex(mutex))); }
int mutex_unlock(void* mutex) { return macos(pthread_mutex_unlock(glibc_mutex(mutex))); }

int cond_wait(void* cond, void* mutex) { return macos(pthread_cond_wait(glibc_cond(cond), glibc_mutex(mutex))); }
int cond_timedwait(void* cond, void* mutex, const timespec* until) {
    return macos(pthread_cond_timedwait(glibc_cond(cond), glibc_mutex(mutex), until));
}
int cond_signal(void* cond) { return macos(pthread_cond_signal(glibc_cond(cond))); }
int cond_broadcast(void* cond) { return macos(pthread_cond_broadcast(glibc_cond(cond))); }
int cond_destroy(void* cond) { return macos(pthread_cond_destroy(glibc_cond(cond))); }

int once(macos_once* control, void (*routine)()) {
    return macos(pthread_once(reinterpret_cast<pthread_once_t*>(control->opaque), routine));
}

int key_create(unsigned long* key, void (*destructor)(void*)) {
    pthread_key_t created;
    const int result = pthread_key_create(&created, destructor);
    if (result == 0) *key = created;
    return macos(result);
}
void* getspecific(unsigned long key) { return pthread_getspecific(static_cast<pthread_key_t>(key)); }
int setspecific(unsigned long key, const void* value) {
    return macos(pthread_setspecific(static_cast<pthread_key_t>(key), value));
}

const stand_in stand_ins[] = {
    {"_pthread_attr_destroy", reinterpret_cast<const void*>(attr_destroy)},
    {"_pthread_attr_init", reinterpret_cast<const void*>(attr_init)},
    {"_pthread_attr_setdetachstate", reinterpret_cast<const void*>(attr_setdetachstate)},
    {"_pthread_attr_setstacksize", reinterpret_cast<const void*>(attr_setstacksize)},
    {"_pthread_cond_broadcast", reinterpret_cast<const void*>(cond_broadcast)},
    {"_pthread_cond_destroy", reinterpret_cast<const void*>(cond_destroy)},
    {"_pthread_cond_signal", reinterpret_cast<const void*>(cond_signal)},
    {"_pthread_cond_timedwait", reinterpret_cast<const void*>(cond_timedwait)},
    {"_pthread_cond_wait", reinterpret_cast<const void*>(cond_wait)},
    {"_pthread_create", reinterpret_cast<const void*>(create)},
    {"_pthread_detach", reinterpret_cast<const void*>(detach)},
    {"_pthread_getspecific", reinterpret_cast<const void*>(getspecific)},
    {"_pthread_join", reinterpret_cast<const void*>(join)},
    {"_pthread_key_create", reinterpret_cast<const void*>(key_create)},
    {"_pthread_mach_thread_np", reinterpret_cast<const void*>(mach_thread_np)},
    {"_pthread_main_np", reinterpret_cast<const void*>(main_np)},
    {"_pthread_mutex_destroy", reinterpret_cast<const void*>(mutex_destroy)},
    {"_pthread_mutex_init", reinterpret_cast<const void*>(mutex_init)},
    {"_pthread_mutex_lock", reinterpret_cast<const void*>(mutex_lock)},
    {"_pthread_mutex_trylock", reinterpret_cast<const void*>(mutex_trylock)},
    {"_pthread_mutex_unlock", reinterpret_cast<const void*>(mutex_unlock)},
    {"_pthread_mutexattr_destroy", reinterpret_cast<const void*>(mutexattr_destroy)},
    {"_pthread_mutexattr_init", reinterpret_cast<const void*>(mutexattr_init)},
    {"_pthread_mutexattr_settype", reinterpret_cast<const void*>(mutexattr_settype)},
    {"_pthread_once", reinterpret_cast<const void*>(once)},
    {"_pthread_self", reinterpret_cast<const void*>(self)},
    {"_pthread_setspecific", reinterpret_cast<const void*>(setspecific)},
};

}  // namespace

std::span<const stand_in> detail::thread_stand_ins() noexcept { return stand_ins; }

}  // namespace macho
