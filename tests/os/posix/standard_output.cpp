/*
 * Swaps standard output's descriptor for the length of one print_line() call, and gathers whether
 * it threw, what reached standard error and what a pipe's reader got. The swap holds for the whole
 * process, so it is undone before returning.
 */
#include "os/posix/standard_output.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "fatal.hpp"
#include "os/streams.hpp"
#include "output_line.hpp"

namespace pi_test {

const char* const reader_gone_error = "Broken pipe \\(os error 32\\)";

print_outcome print_to_descriptor(int descriptor) {
    pi::ignore_signals_of_failed_writes();  // as the program does at its start
    // Text still buffered goes out to the old descriptor here; flushed after the swap, it would
    // land in the stream under test.
    std::fflush(stdout);
    testing::internal::CaptureStderr();  // first, so that its file cannot take the place of stdout
    const int saved = dup(STDOUT_FILENO);
    if (descriptor < 0)
        close(STDOUT_FILENO);
    else
        dup2(descriptor, STDOUT_FILENO);
    print_outcome outcome{false, "", ""};
    try {
        pi::print_line(pi::output_line{3.5});
    } catch (const pi::thread_failure&) {
        outcome.failed = true;
    }
    dup2(saved, STDOUT_FILENO);
    close(saved);
    outcome.report = testing::internal::GetCapturedStderr();
    return outcome;
}

print_outcome print_to(standard_output target) {
    if (target == standard_output::none) return print_to_descriptor(-1);
    int ends[2] = {-1, -1};
    if (pipe(ends) != 0) ADD_FAILURE() << "no pipe";
    if (target == standard_output::pipe_without_reader) close(ends[0]);
    print_outcome outcome = print_to_descriptor(ends[1]);
    // With the last write end closed, reading a pipe that got nothing returns 0 instead of
    // blocking.
    close(ends[1]);
    if (target == standard_output::pipe) {
        char got[16];
        const ssize_t size = read(ends[0], got, sizeof got);
        if (size > 0) outcome.read.assign(got, static_cast<std::size_t>(size));
        close(ends[0]);
    }
    return outcome;
}

}  // namespace pi_test
