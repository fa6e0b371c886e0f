#include "output_line.hpp"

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
#include "main.hpp"
#include "os_streams.hpp"

namespace {

struct text_case {
    pi::hit_count total;
    const char* text;
};

TEST(OutputLine, EstimateTextTable) {
    const text_case cases[] = {
        {125'663'706'131, "3.1415926535891594\n"},
        {0, "0\n"},
        {39'999'999'996, "1\n"},
        {79'999'999'992, "2\n"},
        {159'999'999'984, "4\n"},
        {100'000'000'000, "2.50000000025\n"},
        {1, "0.0000000000250000000025\n"},
        {2, "0.000000000050000000005\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pi::output_line{pi::estimate(c.total)}.text(), c.text) << c.total;
    }
}

TEST(OutputLine, FitsAnyFiniteDouble) {
    EXPECT_EQ(pi::output_line{1.7976931348623157e308}.text().size(), 310u);
    EXPECT_EQ(pi::output_line{4.9406564584124654e-324}.text(), "0." + std::string(323, '0') + "5\n");
}

// Runs print_line() with standard output replaced by `target`, or closed.
struct print_outcome {
    bool failed;
    std::string report;
};

print_outcome print_to(int target) {
    pi::ignore_signals_of_failed_writes();  // as the program does at its start
    std::fflush(stdout);
    testing::internal::CaptureStderr();  // first, so that its file cannot take the place of stdout
    const int saved = dup(STDOUT_FILENO);
    if (target < 0)
        close(STDOUT_FILENO);
    else
        dup2(target, STDOUT_FILENO);
    bool failed = false;
    try {
        pi::print_line(pi::output_line{3.5});
    } catch (const pi::thread_failure&) {
        failed = true;
    }
    dup2(saved, STDOUT_FILENO);
    close(saved);
    return {failed, testing::internal::GetCapturedStderr()};
}

TEST(PrintLine, WritesTheLineInOneWrite) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const print_outcome outcome = print_to(ends[1]);
    close(ends[1]);
    char got[16] = {};
    EXPECT_EQ(read(ends[0], got, sizeof got), 4);
    close(ends[0]);
    EXPECT_STREQ(got, "3.5\n");
    EXPECT_FALSE(outcome.failed);
}

TEST(PrintLine, NoStandardOutputIsNotAFailure) {
    const print_outcome outcome = print_to(-1);
    EXPECT_FALSE(outcome.failed);
    EXPECT_EQ(outcome.report, "");
}

TEST(PrintLine, AFailedWriteFailsTheThread) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    close(ends[0]);
    const int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    const struct {
        int target;
        const char* error;
    } cases[] = {{full, "No space left on device (os error 28)"}, {ends[1], "Broken pipe (os error 32)"}};
    for (const auto& c : cases) {
        const print_outcome outcome = print_to(c.target);
        EXPECT_TRUE(outcome.failed) << c.error;
        EXPECT_THAT(outcome.report, testing::MatchesRegex("thread 'main' failed at src/output_line.cpp:[0-9]+:[0-9]+:\n"
                                                          "failed printing to stdout: .*\n"));
        EXPECT_THAT(outcome.report, testing::EndsWith(std::string(": ") + c.error + "\n"));
    }
    close(full);
    close(ends[1]);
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
