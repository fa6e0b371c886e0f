// The POSIX streams: a write that must wait for its stream, a pipe or a
// terminal, or that a signal would otherwise answer, through the program's
// own write to standard output.
#include "os/streams.hpp"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <utility>

#include "fatal.hpp"
#include "os/posix/standard_output.hpp"
#include "output_line.hpp"

namespace {

// A stream that whoever shares it has left in non-blocking mode, filled to
// the brim before the line is printed: the write cannot go out until the
// reader, on a thread of its own, acts a while later. A pipe, or a
// terminal (a pseudo-terminal, raw, so that it passes the text unchanged):
// a terminal is a device, which not every system's poll(2) waits on.
enum class stream_kind { pipe, terminal };

struct full_nonblocking_stream {
    static constexpr std::chrono::milliseconds late{500};
    int read_end = -1;
    int write_end = -1;
    std::string filler;  // what fills it, as the reader will find it
    // Why no terminal could be opened (a machine or container without
    // pseudo-terminals), and the stream is then left unopened; else empty.
    std::string no_terminal;

    explicit full_nonblocking_stream(stream_kind kind) {
        if (kind == stream_kind::pipe)
            open_pipe();
        else if (no_terminal = open_terminal(); !no_terminal.empty())
            return;
        if (write_end < 0 || fcntl(write_end, F_SETFL, O_NONBLOCK) != 0) ADD_FAILURE() << "no stream";
        // A terminal hands what it holds on toward its other end in the
        // background, which frees room a while after it first refuses: it
        // is full once a pause has freed none.
        while (fill() > 0 && kind == stream_kind::terminal) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    full_nonblocking_stream(const full_nonblocking_stream&) = delete;
    full_nonblocking_stream& operator=(const full_nonblocking_stream&) = delete;
    ~full_nonblocking_stream() {
        if (read_end >= 0) close(read_end);
        if (write_end >= 0) close(write_end);
    }

    // Everything the stream will carry, read half a second after the call,
    // once the writer has long found it full; it ends when the test closes
    // its write end (a terminal's reader then reads an error, not an end).
    std::string read_late() {
        std::this_thread::sleep_for(late);
        std::string got;
        char part[4096];
        for (ssize_t size; (size = read(read_end, part, sizeof part)) > 0;)
            got.append(part, static_cast<std::size_t>(size));
        return got;
    }

private:
    // Writes until the stream refuses; returns how much it took.
    std::size_t fill() {
        const std::string block(4096, 'f');
        std::size_t took = 0;
        for (ssize_t taken; (taken = write(write_end, block.data(), block.size())) > 0;) {
            filler.append(block, 0, static_cast<std::size_t>(taken));
            took += static_cast<std::size_t>(taken);
        }
        if (errno != EAGAIN) ADD_FAILURE() << "the stream did not fill";
        return took;
    }
    void open_pipe() {
        int ends[2];
        if (pipe(ends) != 0) return;
        read_end = ends[0];
        write_end = ends[1];
    }
    // Opens both ends of a raw pseudo-terminal; returns what failed, or
    // nothing.
    std::string open_terminal() {
        read_end = posix_openpt(O_RDWR | O_NOCTTY);
        if (read_end < 0) return failed("posix_openpt");
        if (grantpt(read_end) != 0 || unlockpt(read_end) != 0) return failed("grantpt or unlockpt");
        const char* const name = ptsname(read_end);
        if (name == nullptr) return failed("ptsname");
        write_end = open(name, O_RDWR | O_NOCTTY);
        if (write_end < 0) return failed(std::string{"open "} + name);
        termios raw{};
        if (tcgetattr(write_end, &raw) == 0) {
            cfmakeraw(&raw);
            tcsetattr(write_end, TCSANOW, &raw);
        }
        return "";
    }
    static std::string failed(const std::string& call) { return call + ": " + std::strerror(errno); }
};

// The calling thread's CPU time so far, in the system and out of it.
std::chrono::nanoseconds thread_cpu_time() {
    timespec now{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) != 0) ADD_FAILURE() << "no thread CPU clock";
    return std::chrono::seconds{now.tv_sec} + std::chrono::nanoseconds{now.tv_nsec};
}

class FullNonBlockingStream : public testing::TestWithParam<stream_kind> {};

INSTANTIATE_TEST_SUITE_P(PosixStreams, FullNonBlockingStream, testing::Values(stream_kind::pipe, stream_kind::terminal),
                         [](const testing::TestParamInfo<stream_kind>& kind) {
                             return kind.param == stream_kind::pipe ? "Pipe" : "Terminal";
                         });

// The write waits for its reader, and spends next to no CPU time on it: it
// blocks in the system until the stream takes a write, never tries again
// and again.
TEST_P(FullNonBlockingStream, WaitsForItsReaderWithoutSpinning) {
    full_nonblocking_stream stream{GetParam()};
    if (!stream.no_terminal.empty())
        GTEST_SKIP() << "no pseudo-terminal can be opened here (" << stream.no_terminal << ")";
    std::string got;
    const auto began = std::chrono::steady_clock::now();
    std::thread reader{[&] { got = stream.read_late(); }};
    const std::chrono::nanoseconds cpu_before = thread_cpu_time();
    const pi_test::print_outcome outcome = pi_test::print_to_descriptor(stream.write_end);
    const std::chrono::nanoseconds cpu = thread_cpu_time() - cpu_before;
    const auto waited = std::chrono::steady_clock::now() - began;
    close(std::exchange(stream.write_end, -1));  // the reader then meets the end
    reader.join();
    EXPECT_FALSE(outcome.failed);
    EXPECT_EQ(outcome.report, "");
    EXPECT_EQ(got, stream.filler + "3.5\n");
    EXPECT_GE(waited, full_nonblocking_stream::late);
    EXPECT_LT(cpu, waited / 10) << "the write took " << cpu.count() << " ns of CPU time in a wait of "
                                << std::chrono::nanoseconds{waited}.count() << " ns";
}

TEST(PosixStreams, AFullNonBlockingPipeWhoseReaderGoesFailsAsABrokenPipe) {
    full_nonblocking_stream stream{stream_kind::pipe};
    std::thread reader{[&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        close(std::exchange(stream.read_end, -1));
    }};
    const pi_test::print_outcome outcome = pi_test::print_to_descriptor(stream.write_end);
    reader.join();
    EXPECT_TRUE(outcome.failed);
    EXPECT_THAT(outcome.report, testing::EndsWith("failed printing to stdout: Broken pipe (os error 32)\n"));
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
