// The 32-bit x86 command's first step: a processor without SSE2 ends the
// process with the main thread's report (fatal.hpp) and exit status 101.
//
// The program's own code is built for SSE2 (-msse2 -mfpmath=sse, so that the
// sampling's doubles are rounded as the tests hold them), which i686, the
// architecture's baseline, does not have: on such a processor the first SSE2
// instruction would end the process with SIGILL. This check runs before any
// of that code, from .preinit_array, which the C library runs before the
// static constructors, and is built without SSE (os/sources.cmake); what runs
// before it, the dynamic loader and the C library's start, is built for i686.
// Nothing of the C++ runtime has started then: the report is put together at
// compile time and written with write(2) alone.
#include <cpuid.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "position.hpp"

namespace pi {
namespace {

// A report's text, as fail() writes it for the main thread (fatal.cpp); a
// report that outgrew its room would not compile.
struct report_text {
    char bytes[160]{};
    std::size_t size = 0;

    constexpr void append(std::string_view part) {
        for (const char c : part) bytes[size++] = c;
    }

    constexpr void append_decimal(std::uint_least32_t number) {
        std::uint_least32_t scale = 1;
        while (number / scale >= 10) scale *= 10;
        for (; scale > 0; scale /= 10) bytes[size++] = static_cast<char>('0' + number / scale % 10);
    }
};

// The report at the caller's place (position.hpp).
consteval report_text main_thread_report(std::string_view message, position at = {}) {
    report_text text;
    text.append("thread 'main' failed at ");
    text.append(at.file);
    text.append(":");
    text.append_decimal(at.line);
    text.append(":");
    text.append_decimal(at.column);
    text.append(":\n");
    text.append(message);
    text.append("\n");
    return text;
}

// Ends the process as a failed main thread ends it. A report that cannot be
// written is dropped, as fail()'s is.
template <report_text Report>
[[noreturn]] void end_with_report() noexcept {
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, Report.bytes, Report.size);
    ::_exit(101);
}

// CPUID leaf 1, EDX bit 26; a processor without CPUID at all has no SSE2.
bool cpu_has_sse2() noexcept {
    unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
    return __get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0 && (edx & bit_SSE2) != 0;
}

void require_sse2(int /*argc*/, char** /*argv*/, char** /*envp*/) noexcept {
    if (!cpu_has_sse2())
        end_with_report<main_thread_report("this processor lacks SSE2, which this build of montecarlo-pi needs")>();
}

[[gnu::used, gnu::section(".preinit_array")]] constexpr auto run_before_start = &require_sse2;

}  // namespace
}  // namespace pi
