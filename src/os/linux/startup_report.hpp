#pragma once
// The main thread's failure report for a check that runs before the
// program starts: from .preinit_array, which the C library runs before the
// static constructors, on a processor that may lack what the program's own
// code is built for (linux/<cpu>/floor_check.cpp). Nothing of the C++
// runtime has started then: the report is put together at compile time, as
// fail() would write it for the main thread (fatal.cpp), and written with
// write(2) alone.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "position.hpp"

namespace pi {

// A report's text; a report that outgrew its room would not compile.
struct startup_report {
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

// The main thread's report of `message` at the caller's place (position.hpp).
consteval startup_report main_thread_report(std::string_view message, position at = {}) {
    startup_report text;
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
template <startup_report Report>
[[noreturn]] void end_with_startup_report() noexcept {
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, Report.bytes, Report.size);
    ::_exit(101);
}

// What a floor check puts in .preinit_array: where the processor lacks what
// the build needs (Holds says no), the process ends with Report.
template <bool (*Holds)() noexcept, startup_report Report>
void check_floor(int /*argc*/, char** /*argv*/, char** /*envp*/) noexcept {
    if (!Holds()) end_with_startup_report<Report>();
}

}  // namespace pi
