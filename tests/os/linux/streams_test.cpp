// The Linux streams: a write that the system refuses, or that a signal would
// otherwise answer, through the program's own write to standard output.
#include "os/streams.hpp"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "fatal.hpp"
#include "os/linux/standard_output.hpp"
#include "output_line.hpp"

namespace {

TEST(LinuxStreams, AFullDiskFailsTheLineWithTheSystemsError) {
    const int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    const pi_test::print_outcome outcome = pi_test::print_to_descriptor(full);
    close(full);
    EXPECT_TRUE(outcome.failed);
    EXPECT_THAT(outcome.report,
                testing::EndsWith("failed printing to stdout: No space left on device (os error 28)\n"));
}

// With the program's signal dispositions set, a write that a signal would
// otherwise answer fails with an error instead, reports included: each case
// runs in a child of its own, with `stream` made to fail that way.
int pipe_without_reader() {
    int ends[2];
    if (pipe(ends) != 0) std::_Exit(2);
    close(ends[0]);
    return ends[1];
}

int file_over_its_size_limit() {
    const std::string name = testing::TempDir() + "output_line_test_fsize." + std::to_string(getpid());
    const int file = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    unlink(name.c_str());
    // The limit holds for every file of the process, the test's capture of
    // stderr among them: this file is brought to 2 bytes short of it instead.
    constexpr rlim_t limit = 1 << 20;
    const rlimit file_size{limit, limit};
    if (file < 0 || setrlimit(RLIMIT_FSIZE, &file_size) != 0 || ftruncate(file, limit - 2) != 0 ||
        lseek(file, 0, SEEK_END) < 0)
        std::_Exit(2);
    return file;
}

TEST(WriteSignalsDeathTest, AWriteThatWouldRaiseASignalFailsWithItsError) {
    EXPECT_EXIT(
        {
            pi::ignore_signals_of_failed_writes();
            dup2(pipe_without_reader(), STDOUT_FILENO);
            pi::run_as_main([] { pi::print_line(pi::output_line{3.5}); });
        },
        testing::ExitedWithCode(101), "failed printing to stdout: Broken pipe \\(os error 32\\)\n$");
    EXPECT_EXIT(
        {
            pi::ignore_signals_of_failed_writes();
            dup2(file_over_its_size_limit(), STDOUT_FILENO);
            pi::run_as_main([] { pi::print_line(pi::output_line{3.5}); });
        },
        testing::ExitedWithCode(101), "failed printing to stdout: File too large \\(os error 27\\)\n$");
}

TEST(WriteSignalsDeathTest, AReportThatCannotBeWrittenIsDropped) {
    // The main thread's failure still ends with 101; a worker's ends that worker alone.
    EXPECT_EXIT(
        {
            pi::ignore_signals_of_failed_writes();
            dup2(pipe_without_reader(), STDERR_FILENO);
            pi::run_as_main([] { pi::fail("unheard"); });
        },
        testing::ExitedWithCode(101), "");
    EXPECT_EXIT(
        {
            pi::ignore_signals_of_failed_writes();
            dup2(pipe_without_reader(), STDERR_FILENO);
            std::thread{[] { pi::run_as_worker([] { pi::fail("unheard"); }); }}.join();
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
