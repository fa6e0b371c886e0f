// The stand-ins for the rest of libSystem that the program imports: its
// C library's functions where glibc's take the same arguments, with macOS's
// errno passed on; and translations of the signals' structure and numbers,
// sysconf's and sysctlbyname's names, the stdio streams, the C locale's
// character table, the stack guard, the availability check, and on 64-bit
// ARM the variadic calls.
#include <sys/auxv.h>
#include <sys/random.h>
#include <sys/select.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <string_view>

#include "errno_numbers.hpp"
#include "stand_ins.hpp"

#if defined(__aarch64__)
#include <asm/hwcap.h>
#endif

extern "C" int __cxa_atexit(void (*destructor)(void*), void* object, void* image) noexcept;

namespace macho {
namespace {

using detail::cannot;

// glibc's function, called as is, with the error it sets passed on in
// macOS's number.
template <auto function>
struct passing;
template <class Result, class... Arguments, bool no_throw, Result (*function)(Arguments...) noexcept(no_throw)>
struct passing<function> {
    static Result call(Arguments... arguments) {
        errno = 0;
        const Result result = function(arguments...);
        detail::pass_errno();
        return result;
    }
};
template <auto function>
const void* const pass = reinterpret_cast<const void*>(&passing<function>::call);

// --- signals
// macOS's numbers, where glibc's differ or do not exist (0).
int linux_signal(int macos_signal) {
    constexpr int numbers[32] = {0,  1,  2,  3,  4,  5,  6,  0,  8,  9,  7,  11, 31, 13, 14, 15,
                                 23, 19, 20, 18, 17, 21, 22, 29, 24, 25, 26, 27, 28, 0,  10, 12};
    return macos_signal > 0 && macos_signal < 32 ? numbers[macos_signal] : 0;
}

struct macos_sigaction {
    void (*handler)(int);
    std::uint32_t mask;
    int flags;
};

int sigaction_stand_in(int signal_number, const macos_sigaction* action, macos_sigaction* old) {
    const int number = linux_signal(signal_number);
    if (number == 0) {
        *detail::macos_errno() = to_macos_errno(EINVAL);
        return -1;
    }
    struct sigaction glibc_action = {}, glibc_old = {};
    if (action != nullptr) {
        // A handler would be called with Linux's siginfo and context.
        if (action->handler != SIG_DFL && action->handler != SIG_IGN) cannot("sigaction with a handler");
        if (action->flags != 0 || action->mask != 0) cannot("sigaction with flags or a mask");
        glibc_action.sa_handler = action->handler;
        sigemptyset(&glibc_action.sa_mask);
    }
    if (sigaction(number, action != nullptr ? &glibc_action : nullptr, &glibc_old) != 0) {
        detail::pass_errno();
        return -1;
    }
    if (old != nullptr) {
        if (glibc_old.sa_handler != SIG_DFL && glibc_old.sa_handler != SIG_IGN)
            cannot("sigaction: a handler of glibc's");
        *old = {glibc_old.sa_handler, 0, 0};
    }
    return 0;
}

// --- system facts
long sysconf_stand_in(int name) {
    switch (name) {
        case 29:
            return sysconf(_SC_PAGESIZE);
        case 57:
            return sysconf(_SC_NPROCESSORS_CONF);
        case 58:
            return sysconf(_SC_NPROCESSORS_ONLN);
        default:
            cannot("sysconf with a name the loader does not translate");
    }
}

program_facts facts;

// The names that the program asks, each an int answered from this CPU, and
// the macOS from which each is there, as xnu's bsd/kern/kern_mib.c has them
// in Apple's source releases: AVX-512's from 10.13 (xnu-4570; 10.12's
// xnu-3789 has neither); on Apple silicon hw.optional.armv8_2_sha3 from
// 11.0, its first (xnu-7195), and hw.optional.arm.FEAT_SHA3 from 12.0
// (xnu-8019), both still in 15.4's (xnu-11417). On an older macOS the name
// is not found: -1, with ENOENT.
struct cpu_flag {
    std::string_view name;
    std::uint32_t from_macos;
    bool (*value)();
};
#if defined(__x86_64__)
constexpr cpu_flag cpu_flags[] = {
    {"hw.optional.avx512f", macos_version(10, 13), [] { return __builtin_cpu_supports("avx512f") != 0; }},
    {"hw.optional.avx512dq", macos_version(10, 13), [] { return __builtin_cpu_supports("avx512dq") != 0; }},
};
#elif defined(__aarch64__)
bool has_sha3() { return (getauxval(AT_HWCAP) & HWCAP_SHA3) != 0; }
constexpr cpu_flag cpu_flags[] = {
    {"hw.optional.armv8_2_sha3", macos_version(11, 0), &has_sha3},
    {"hw.optional.arm.FEAT_SHA3", macos_version(12, 0), &has_sha3},
};
#endif

int sysctlbyname_stand_in(const char* name, void* old_value, std::size_t* old_size, const void* new_value,
                          std::size_t) {
    const auto* flag = std::ranges::find(cpu_flags, std::string_view(name), &cpu_flag::name);
    if (flag == std::ranges::end(cpu_flags)) {
        std::fprintf(stderr, "macho-loader: sysctlbyname(\"%s\"): ", name);
        cannot("a name the loader does not answer");
    }
    if (new_value != nullptr) cannot("sysctlbyname that sets a value");
    if (facts.macos < flag->from_macos) {
        *detail::macos_errno() = to_macos_errno(ENOENT);
        return -1;
    }
    const int value = flag->value();
    if (old_value != nullptr) {
        if (*old_size < sizeof value) {
            *detail::macos_errno() = to_macos_errno(ENOMEM);
            return -1;
        }
        std::memcpy(old_value, &value, sizeof value);
    }
    *old_size = sizeof value;
    return 0;
}

struct dyld_build_version {
    std::uint32_t platform;
    std::uint32_t version;
};

// Whether the system is at least each version asked: answered as the macOS
// that the loader stands for.
bool availability_check(std::uint32_t count, const dyld_build_version* versions) {
    constexpr std::uint32_t platform_macos = 1;
    for (std::uint32_t i = 0; i < count; ++i)
        if (versions[i].platform == platform_macos && versions[i].version > facts.macos) return false;
    return true;
}

int check_fd_set_overflow(int descriptor, const void*, int unlimited) {
    return unlimited != 0 || (descriptor >= 0 && descriptor < FD_SETSIZE) ? 1 : 0;
}

// --- data
FILE* macos_stdout = stdout;
FILE* macos_stderr = stderr;
// From the kernel's random bytes for this process, as macOS's comes from the
// kernel's: not from getrandom, which a case may refuse the program.
std::uintptr_t stack_guard = [] {
    std::uintptr_t guard = 0;
    std::memcpy(&guard, reinterpret_cast<const void*>(getauxval(AT_RANDOM)), sizeof guard);
    return guard;
}();

// macOS's _RuneLocale, for the C locale: its character classes, with the
// width of a printing character and a hex digit's value in the low bits.
struct rune_locale {
    char magic[8];
    char encoding[32];
    void* get_rune;
    void* put_rune;
    std::int32_t invalid_rune;
    std::uint32_t types[256];
    std::int32_t lower[256];
    std::int32_t upper[256];
    struct {
        int count;
        void* ranges;
    } type_ranges, lower_ranges, upper_ranges;
    void* variable;
    int variable_length;
    int class_count;
    void* classes;
};
const rune_locale default_rune_locale = [] {
    rune_locale table = {};
    std::memcpy(table.magic, "RuneMagA", 8);
    std::memcpy(table.encoding, "NONE", 5);
    table.invalid_rune = 0xfffd;
    for (int c = 0; c < 256; ++c) {
        std::uint32_t type = 0;
        if (c < 128) {
            type |= std::isalpha(c) ? 0x100 : 0;                 // _CTYPE_A
            type |= std::iscntrl(c) ? 0x200 : 0;                 // _CTYPE_C
            type |= std::isdigit(c) ? 0x400 : 0;                 // _CTYPE_D
            type |= std::isgraph(c) ? 0x800 : 0;                 // _CTYPE_G
            type |= std::islower(c) ? 0x1000 : 0;                // _CTYPE_L
            type |= std::ispunct(c) ? 0x2000 : 0;                // _CTYPE_P
            type |= std::isspace(c) ? 0x4000 : 0;                // _CTYPE_S
            type |= std::isupper(c) ? 0x8000 : 0;                // _CTYPE_U
            type |= std::isxdigit(c) ? 0x10000 : 0;              // _CTYPE_X
            type |= std::isblank(c) ? 0x20000 : 0;               // _CTYPE_B
            type |= std::isprint(c) ? 0x40000 | 0x40000000 : 0;  // _CTYPE_R, one column wide
            if (std::isxdigit(c)) type |= std::isdigit(c) ? c - '0' : (c | 0x20) - 'a' + 10;
        }
        table.types[c] = type;
        table.lower[c] = c < 128 ? std::tolower(c) : c;
        table.upper[c] = c < 128 ? std::toupper(c) : c;
    }
    return table;
}();

// --- calls that cannot be made here
[[noreturn]] void stack_chk_fail() { cannot("the program's stack guard was overwritten (__stack_chk_fail)"); }
[[noreturn]] void tlv_bootstrap() { cannot("a thread-local variable's descriptor that the loader did not fill in"); }
[[noreturn]] void stub_binder() { cannot("a lazy bind at run time, though every pointer was bound at load"); }
[[noreturn]] void dynamic_loading() { cannot("dlopen or dlsym: the program is the only image"); }

[[noreturn]] void exit_at_once(int status) {
    detail::report_stack_use();
    _exit(status);
}

void bzero_stand_in(void* memory, std::size_t size) { std::memset(memory, 0, size); }
// C's forms, which C++'s headers overload.
const void* memchr_stand_in(const void* memory, int c, std::size_t size) { return std::memchr(memory, c, size); }
const wchar_t* wmemchr_stand_in(const wchar_t* text, wchar_t c, std::size_t size) {
    return std::wmemchr(text, c, size);
}

// select with a time limit would need macOS's timeval (a 32-bit tv_usec)
// translated, and Linux's writing back of the time left undone; the program
// waits without one.
int select_stand_in(int count, fd_set* read, fd_set* write, fd_set* error, void* limit) {
    if (limit != nullptr) cannot("select with a time limit");
    return passing<&select>::call(count, read, write, error, nullptr);
}

// The printf family, with errno passed on: each variadic call is taken in
// its CPU's way, then handed to glibc's v-form.
template <class Character>
void check_format([[maybe_unused]] const Character* format) {
#if defined(__aarch64__)
    // long double is double on Apple's 64-bit ARM and 16 bytes on Linux's:
    // a conversion with the L modifier would read the wrong bytes.
    for (const Character* at = format; *at != 0; ++at) {
        if (*at != '%') continue;
        ++at;
        while (*at != 0 && std::wcschr(L"-+ #0123456789.*'$", static_cast<wchar_t>(*at)) != nullptr) ++at;
        if (*at == 'L') cannot("a printf format with the L length modifier");
        if (*at == 0) break;
    }
#endif
}
int vfprintf_passing(FILE* stream, const char* format, va_list arguments) {
    check_format(format);
    return passing<&std::vfprintf>::call(stream, format, arguments);
}
int vsnprintf_passing(char* buffer, std::size_t size, const char* format, va_list arguments) {
    check_format(format);
    return passing<&std::vsnprintf>::call(buffer, size, format, arguments);
}
int vswprintf_passing(wchar_t* buffer, std::size_t size, const wchar_t* format, va_list arguments) {
    check_format(format);
    return passing<&std::vswprintf>::call(buffer, size, format, arguments);
}

#if defined(__x86_64__)
// The variadic calls are the System V ABI's on both systems.
int snprintf_stand_in(char* buffer, std::size_t size, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const int result = vsnprintf_passing(buffer, size, format, arguments);
    va_end(arguments);
    return result;
}
int swprintf_stand_in(wchar_t* buffer, std::size_t size, const wchar_t* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const int result = vswprintf_passing(buffer, size, format, arguments);
    va_end(arguments);
    return result;
}
int fprintf_stand_in(FILE* stream, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const int result = vfprintf_passing(stream, format, arguments);
    va_end(arguments);
    return result;
}
int printf_stand_in(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const int result = vfprintf_passing(stdout, format, arguments);
    va_end(arguments);
    return result;
}
#elif defined(__aarch64__)
// Apple's ABI passes every variadic argument on the stack, each in a slot
// of 8 bytes, and its va_list is a pointer to them: a glibc va_list whose
// register areas are used up reads the same slots from its stack pointer.
va_list from_apple(void* slots) {
    struct glibc_va_list {
        void* stack;
        void* general_top;
        void* vector_top;
        int general_offset;
        int vector_offset;
    } list = {slots, nullptr, nullptr, 0, 0};
    va_list arguments;
    static_assert(sizeof arguments == sizeof list);
    std::memcpy(&arguments, &list, sizeof list);
    return arguments;
}
// The slots of a variadic call are at the caller's stack pointer, which is
// the call frame's address.
int snprintf_stand_in(char* buffer, std::size_t size, const char* format) {
    return vsnprintf_passing(buffer, size, format, from_apple(__builtin_dwarf_cfa()));
}
int swprintf_stand_in(wchar_t* buffer, std::size_t size, const wchar_t* format) {
    return vswprintf_passing(buffer, size, format, from_apple(__builtin_dwarf_cfa()));
}
int fprintf_stand_in(FILE* stream, const char* format) {
    return vfprintf_passing(stream, format, from_apple(__builtin_dwarf_cfa()));
}
int printf_stand_in(const char* format) { return vfprintf_passing(stdout, format, from_apple(__builtin_dwarf_cfa())); }
int vfprintf_stand_in(FILE* stream, const char* format, void* slots) {
    return vfprintf_passing(stream, format, from_apple(slots));
}
// long double is double on Apple's 64-bit ARM.
double strtold_stand_in(const char* text, char** end) { return passing<&std::strtod>::call(text, end); }
double wcstold_stand_in(const wchar_t* text, wchar_t** end) { return passing<&std::wcstod>::call(text, end); }
void icache_invalidate(void* start, std::size_t size) {
    __builtin___clear_cache(static_cast<char*>(start), static_cast<char*>(start) + size);
}
#endif

// The last of macOS's error numbers, as Libc's gen/errlst.c gives them: 106
// (EQFULL), and from 15.4 on 107 (ENOTCAPABLE; Libc-1698, which 15.3's
// Libc-1669.60.4 has not).
int strerror_r_stand_in(int error, char* buffer, std::size_t size) {
    return macos_error_text(error, facts.macos >= macos_version(15, 4) ? 107 : 106, buffer, size);
}

const stand_in stand_ins[] = {
    {"__DefaultRuneLocale", &default_rune_locale},
    {"__Exit", reinterpret_cast<const void*>(&exit_at_once)},
    {"___cxa_atexit", reinterpret_cast<const void*>(&__cxa_atexit)},
    {"___darwin_check_fd_set_overflow", reinterpret_cast<const void*>(&check_fd_set_overflow)},
    {"___error", reinterpret_cast<const void*>(&detail::macos_errno)},
    {"___stack_chk_fail", reinterpret_cast<const void*>(&stack_chk_fail)},
    {"___stack_chk_guard", &stack_guard},
    {"___stderrp", &macos_stderr},
    {"___stdoutp", &macos_stdout},
    {"__availability_version_check", reinterpret_cast<const void*>(&availability_check)},
    {"__tlv_bootstrap", reinterpret_cast<const void*>(&tlv_bootstrap)},
    {"_abort", reinterpret_cast<const void*>(&std::abort)},
    {"_aligned_alloc", pass<&std::aligned_alloc>},
    {"_calloc", pass<&std::calloc>},
    {"_dlopen", reinterpret_cast<const void*>(&dynamic_loading)},
    {"_dlsym", reinterpret_cast<const void*>(&dynamic_loading)},
    {"_fflush", pass<&std::fflush>},
    {"_fputc", pass<&std::fputc>},
    {"_free", reinterpret_cast<const void*>(&std::free)},
    {"_fwrite", pass<&std::fwrite>},
    {"_getentropy", pass<&getentropy>},
    {"_malloc", pass<&std::malloc>},
    {"_memchr", reinterpret_cast<const void*>(&memchr_stand_in)},
    {"_nanosleep", pass<&nanosleep>},
    {"_realloc", pass<&std::realloc>},
    {"_sigaction", reinterpret_cast<const void*>(&sigaction_stand_in)},
    {"_strcmp", reinterpret_cast<const void*>(&std::strcmp)},
    {"_strerror_r", reinterpret_cast<const void*>(&strerror_r_stand_in)},
    {"_strlen", reinterpret_cast<const void*>(&std::strlen)},
    {"_strncmp", reinterpret_cast<const void*>(&std::strncmp)},
    {"_strtod", pass<&std::strtod>},
    {"_strtof", pass<&std::strtof>},
    {"_strtol", pass<&std::strtol>},
    {"_strtoll", pass<&std::strtoll>},
    {"_strtoul", pass<&std::strtoul>},
    {"_strtoull", pass<&std::strtoull>},
    {"_sysconf", reinterpret_cast<const void*>(&sysconf_stand_in)},
    {"_sysctlbyname", reinterpret_cast<const void*>(&sysctlbyname_stand_in)},
    {"_wcslen", reinterpret_cast<const void*>(&std::wcslen)},
    {"_wcstod", pass<&std::wcstod>},
    {"_wcstof", pass<&std::wcstof>},
    {"_wcstol", pass<&std::wcstol>},
    {"_wcstoll", pass<&std::wcstoll>},
    {"_wcstoul", pass<&std::wcstoul>},
    {"_wcstoull", pass<&std::wcstoull>},
    {"_wmemchr", reinterpret_cast<const void*>(&wmemchr_stand_in)},
    {"_wmemcmp", reinterpret_cast<const void*>(&std::wmemcmp)},
    {"_write", pass<&write>},
    {"dyld_stub_binder", reinterpret_cast<const void*>(&stub_binder)},
#if defined(__x86_64__)
    {"___bzero", reinterpret_cast<const void*>(&bzero_stand_in)},
    {"_fprintf", reinterpret_cast<const void*>(&fprintf_stand_in)},
    {"_printf", reinterpret_cast<const void*>(&printf_stand_in)},
    {"_select$1050", reinterpret_cast<const void*>(&select_stand_in)},
    {"_snprintf", reinterpret_cast<const void*>(&snprintf_stand_in)},
    {"_strtold", pass<&std::strtold>},
    {"_swprintf", reinterpret_cast<const void*>(&swprintf_stand_in)},
    {"_vfprintf", reinterpret_cast<const void*>(&vfprintf_passing)},
    {"_wcstold", pass<&std::wcstold>},
#elif defined(__aarch64__)
    {"_bzero", reinterpret_cast<const void*>(&bzero_stand_in)},
    {"_fprintf", reinterpret_cast<const void*>(&fprintf_stand_in)},
    {"_printf", reinterpret_cast<const void*>(&printf_stand_in)},
    {"_select", reinterpret_cast<const void*>(&select_stand_in)},
    {"_snprintf", reinterpret_cast<const void*>(&snprintf_stand_in)},
    {"_strtold", reinterpret_cast<const void*>(&strtold_stand_in)},
    {"_swprintf", reinterpret_cast<const void*>(&swprintf_stand_in)},
    {"_sys_icache_invalidate", reinterpret_cast<const void*>(&icache_invalidate)},
    {"_vfprintf", reinterpret_cast<const void*>(&vfprintf_stand_in)},
    {"_wcstold", reinterpret_cast<const void*>(&wcstold_stand_in)},
#endif
};

}  // namespace

std::span<const stand_in> detail::system_stand_ins() noexcept { return stand_ins; }

void set_program_facts(program_facts given) noexcept { facts = given; }

}  // namespace macho
