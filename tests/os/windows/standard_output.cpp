/*
 * Puts a pipe's write handle, or null, in the process's standard output slot, runs print_line()
 * and turns the result into a print_outcome. The line is written before it is read, on one thread,
 * which works because so short a text fits in the pipe's buffer.
 */
#include "os/standard_output.hpp"

#include <gtest/gtest.h>
#include <windows.h>

#include <array>

#include "fatal.hpp"
#include "output_line.hpp"

namespace pi_test {

// Windows says it as 232 or 109, Wine as 233.
const char* const reader_gone_error = "[^\r\n]+ \\(os error (109|232|233)\\)";

print_outcome print_to(standard_output target) {
    HANDLE reading = nullptr;
    HANDLE writing = nullptr;
    if (target != standard_output::none && !CreatePipe(&reading, &writing, nullptr, 0)) ADD_FAILURE() << "no pipe";
    if (target == standard_output::pipe_without_reader) CloseHandle(reading);
    const HANDLE saved = GetStdHandle(STD_OUTPUT_HANDLE);
    SetStdHandle(STD_OUTPUT_HANDLE, writing);  // null: no standard output
    testing::internal::CaptureStderr();
    print_outcome outcome{false, "", ""};
    try {
        pi::print_line(pi::output_line{3.5});
    } catch (const pi::thread_failure&) {
        outcome.failed = true;
    }
    outcome.report = testing::internal::GetCapturedStderr();
    SetStdHandle(STD_OUTPUT_HANDLE, saved);
    // Closed before the read below: if nothing was written, ReadFile then fails and `read` stays
    // empty, where an open write end would leave it waiting.
    if (writing != nullptr) CloseHandle(writing);
    if (target == standard_output::pipe) {
        std::array<char, 16> got{};
        DWORD size = 0;
        if (ReadFile(reading, got.data(), static_cast<DWORD>(got.size()), &size, nullptr))
            outcome.read.assign(got.data(), size);
        CloseHandle(reading);
    }
    return outcome;
}

}  // namespace pi_test
