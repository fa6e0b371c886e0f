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
//
// A thread created with a stack size runs on memory of the loader's own,
// with that much stack and an inaccessible guard below it, as on macOS
// (the threads' stacks, below); glibc, given the size, would keep its
// thread descriptor and static thread-local storage inside it, and gives
// no less than its PTHREAD_STACK_MIN (128 KiB on 64-bit ARM). A thread
// created without a size runs on glibc's default stack.
#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "errno_numbers.hpp"
#include "stand_ins.hpp"

// Calls start(argument) with the stack pointer at top (16-byte aligned), and
// returns its result with the stack pointer as it was: a thread's start on
// a stack of the loader's (the threads' stacks, below).
extern "C" void* macho_call_on_stack(void* (*start)(void*), void* argument, std::byte* top);
#if defined(__x86_64__)
asm(R"(
    .pushsection .text
    .p2align 4
    .globl macho_call_on_stack
    .hidden macho_call_on_stack
    .type macho_call_on_stack, @function
macho_call_on_stack:
    .cfi_startproc
    pushq %rbp
    .cfi_def_cfa_offset 16
    .cfi_offset %rbp, -16
    movq %rsp, %rbp
    .cfi_def_cfa_register %rbp
    movq %rdx, %rsp
    movq %rdi, %rax
    movq %rsi, %rdi
    callq *%rax
    movq %rbp, %rsp
    popq %rbp
    .cfi_def_cfa %rsp, 8
    retq
    .cfi_endproc
    .size macho_call_on_stack, . - macho_call_on_stack
    .popsection
)");
#elif defined(__aarch64__)
asm(R"(
    .pushsection .text
    .p2align 2
    .globl macho_call_on_stack
    .hidden macho_call_on_stack
    .type macho_call_on_stack, %function
macho_call_on_stack:
    .cfi_startproc
    stp x29, x30, [sp, #-16]!
    .cfi_def_cfa_offset 16
    .cfi_offset x29, -16
    .cfi_offset x30, -8
    mov x29, sp
    .cfi_def_cfa_register x29
    mov sp, x2
    mov x16, x0
    mov x0, x1
    blr x16
    mov sp, x29
    .cfi_def_cfa_register sp
    ldp x29, x30, [sp], #16
    .cfi_def_cfa_offset 0
    .cfi_restore x29
    .cfi_restore x30
    ret
    .cfi_endproc
    .size macho_call_on_stack, . - macho_call_on_stack
    .popsection
)");
#endif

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

// --- the threads' stacks
//
// macOS's pthread_create (libpthread's _pthread_allocate) maps a thread's
// guard, one page of macOS's, then the stack, the size asked for, then the
// thread's structure, and starts the thread with its stack pointer at that
// structure; on 64-bit ARM the stack is 12 KiB more than asked
// (PTHREAD_T_OFFSET), which the loader does not give.
//
// A stack of the loader's is one mapping, from its lowest address: a page
// that holds its stack_record; the guard, inaccessible, macOS's page at
// least and whatever more glibc's least size leaves; the stack, the size
// asked for, below `top`; and room_above, where glibc keeps its thread
// descriptor and static thread-local storage at the end, and runs its start
// of the thread and start_on_stack below them. glibc is given all but the
// first page as the thread's stack, and starts start_on_stack, which calls
// the program's start routine with the stack pointer at `top`
// (macho_call_on_stack).

#if defined(__x86_64__)
constexpr std::size_t macos_page = 4096;
constexpr std::size_t macos_stack_min = 8192;
#else
constexpr std::size_t macos_page = 16384;
constexpr std::size_t macos_stack_min = 16384;
#endif
constexpr std::size_t room_above = std::size_t{16} << 10;
// The least distance from start_on_stack's frame down to top, far more
// than its own saved registers and macho_call_on_stack's return address and
// frame pointer take.
constexpr std::ptrdiff_t start_frames = 1024;
// What a stack is filled with before its thread starts, when its use is
// measured (report_stack_use).
constexpr unsigned char paint = 0xA5;

std::size_t round_up(std::size_t size, std::size_t unit) { return (size + unit - 1) / unit * unit; }

using start_routine = void* (*)(void*);

// What start_on_stack and report_stack_use know of a stack.
struct stack_record {
    start_routine start;  // the program's, with its argument
    void* argument;
    std::byte* low;       // the stack's lowest byte, just above the guard
    std::byte* top;       // the stack pointer the start routine is called with, the size asked above low
    stack_record* older;  // the stack that started before this one
    std::size_t used;     // its depth, as report_stack_use measured it
};

struct unmapper {
    std::size_t size;
    void operator()(std::byte* base) const noexcept { munmap(base, size); }
};
using mapping = std::unique_ptr<std::byte, unmapper>;

struct thread_stack {
    mapping memory;
    stack_record* record;  // in the mapping's first page
    std::byte* glibc_low;  // the stack glibc is given: the guard, the stack and room_above
    std::size_t glibc_size;
};

// The stacks whose threads have started, newest first, each put here by its
// thread before the program's code runs on it.
constinit std::atomic<stack_record*> started_stacks{nullptr};

void add_started(stack_record* record) {
    record->older = started_stacks.load(std::memory_order_relaxed);
    while (!started_stacks.compare_exchange_weak(record->older, record, std::memory_order_release,
                                                 std::memory_order_relaxed)) {
    }
}

// How deep a stack went: the bytes from its top down to the lowest byte
// that is not the paint.
std::size_t depth(const stack_record& stack) {
    const std::byte* byte = stack.low;
    while (byte < stack.top && *reinterpret_cast<const volatile unsigned char*>(byte) == paint) ++byte;
    return static_cast<std::size_t>(stack.top - byte);
}

// MACHO_LOADER_STACKS, the folder that report_stack_use writes to, or null.
const char* stacks_folder() noexcept {
    static const char* const folder = [] {
        const char* given = std::getenv("MACHO_LOADER_STACKS");
        if (given != nullptr) std::atexit([] { detail::report_stack_use(); });
        return given;
    }();
    return folder;
}

std::optional<thread_stack> make_stack(std::size_t asked, start_routine start, void* argument) {
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t glibc_size =
        round_up(std::max<std::size_t>(PTHREAD_STACK_MIN, macos_page + asked + room_above), page);
    void* base = mmap(nullptr, page + glibc_size, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
    if (base == MAP_FAILED) return std::nullopt;
    mapping memory(static_cast<std::byte*>(base), unmapper{page + glibc_size});
    std::byte* const glibc_low = memory.get() + page;
    std::byte* const top = glibc_low + glibc_size - room_above;
    std::byte* const low = top - asked;
    if (mprotect(glibc_low, static_cast<std::size_t>(low - glibc_low), PROT_NONE) != 0) return std::nullopt;
    if (stacks_folder() != nullptr) std::memset(low, paint, asked);
    stack_record* record = std::construct_at(reinterpret_cast<stack_record*>(memory.get()),
                                             stack_record{start, argument, low, top, nullptr, 0});
    return thread_stack{std::move(memory), record, glibc_low, glibc_size};
}

// glibc's start routine for a thread on a stack of the loader's.
void* start_on_stack(void* record_address) {
    auto* record = static_cast<stack_record*>(record_address);
    if (static_cast<std::byte*>(__builtin_frame_address(0)) - record->top < start_frames)
        cannot("a thread whose start by glibc takes more than the room the loader leaves above its stack");
    add_started(record);
    return macho_call_on_stack(record->start, record->argument, record->top);
}

// Each started stack's depth, into its record, before write_report's
// calls use the stack of this thread, which may be one of them: this
// function's frame is all it adds.
[[gnu::noinline]] void measure(stack_record* newest) {
    for (stack_record* stack = newest; stack != nullptr; stack = stack->older) stack->used = depth(*stack);
}

[[gnu::noinline]] void write_report(const stack_record* newest) {
    char path[4096];
    std::snprintf(path, sizeof path, "%s/stacks.%d", stacks_folder(), static_cast<int>(getpid()));
    const int file = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file < 0) {
        std::fprintf(stderr, "macho-loader: cannot write the stacks' use to %s\n", path);
        return;
    }
    for (const stack_record* stack = newest; stack != nullptr; stack = stack->older) {
        char line[64];
        const int length = std::snprintf(line, sizeof line, "%zu of %zu\n", stack->used,
                                         static_cast<std::size_t>(stack->top - stack->low));
        if (write(file, line, static_cast<std::size_t>(length)) != length) break;
    }
    close(file);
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
    // As macOS's: a multiple of 4 KiB is rounded up to its page, and the
    // size must be a multiple of its page from its PTHREAD_STACK_MIN on.
    if (size % 4096 == 0) size = round_up(size, macos_page);
    if (size < macos_stack_min || size % macos_page != 0) return to_macos_errno(EINVAL);
    attr->stack_size = size;
    return 0;
}

// glibc's pthread_create with macOS's attributes (null: the defaults), the
// thread on `stack` where one is given.
int glibc_create(pthread_t* created, const macos_attributes* attr, const thread_stack* stack, start_routine start,
                 void* argument) {
    pthread_attr_t glibc;
    pthread_attr_init(&glibc);
    if (attr != nullptr)
        pthread_attr_setdetachstate(&glibc,
                                    attr->detach_state == 2 ? PTHREAD_CREATE_DETACHED : PTHREAD_CREATE_JOINABLE);
    if (stack != nullptr) {
        pthread_attr_setstack(&glibc, stack->glibc_low, stack->glibc_size);
        start = start_on_stack;
        argument = stack->record;
    }
    const int result = pthread_create(created, &glibc, start, argument);
    pthread_attr_destroy(&glibc);
    return result;
}

int create(void** thread, const macos_attributes* attr, start_routine start, void* argument) {
    if (attr != nullptr && attr->signature != attributes_mark)
        cannot("pthread_create with attributes that are not initialised");
    std::optional<thread_stack> stack;
    if (attr != nullptr && attr->stack_size != 0) {
        stack = make_stack(attr->stack_size, start, argument);
        if (!stack) return to_macos_errno(EAGAIN);  // macOS's, when it cannot map a stack
    }
    pthread_t created;
    const int result = glibc_create(&created, attr, stack ? &*stack : nullptr, start, argument);
    if (result != 0) return macos(result);  // a stack made for it is unmapped unused
    // The stack stays mapped till the process ends: a detached thread's end,
    // after which it would be free, cannot be known.
    if (stack) static_cast<void>(stack->memory.release());
    *thread = as_macos(created);
    return 0;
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

void detail::report_stack_use() noexcept {
    stack_record* newest = started_stacks.load(std::memory_order_acquire);
    if (newest == nullptr || stacks_folder() == nullptr) return;
    // A second caller, another thread at its end, waits for the first's
    // report before the process ends.
    static constinit std::mutex reporting;
    static bool reported = false;
    const std::scoped_lock lock(reporting);
    if (std::exchange(reported, true)) return;
    measure(newest);
    write_report(newest);
}

}  // namespace macho
