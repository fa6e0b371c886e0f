// The Windows platform layer: what the system gives, and each way it can
// refuse, with the refusals stood in for through the calls the layer takes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <future>
#include <limits>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "detached_thread.hpp"
#include "fatal.hpp"
#include "os_memory.hpp"
#include "os_random.hpp"
#include "os_streams.hpp"
#include "os_thread.hpp"
#include "os_windows_calls.hpp"
#include "output_line.hpp"
#include "pattern_matchers.hpp"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// The error codes the tests refuse with, and the kind each one is.
constexpr DWORD disk_full = ERROR_DISK_FULL;                  // 112: /dev/full under Wine
// Three codes for one event, a reader that has gone: AReaderThatHasGoneFailsTheMainThread accepts
// any of them.
constexpr DWORD pipe_closing = ERROR_NO_DATA;                 // 232: a pipe whose reader has gone
constexpr DWORD pipe_ended = ERROR_BROKEN_PIPE;               // 109: the same, as some systems say it
constexpr DWORD pipe_unconnected = ERROR_PIPE_NOT_CONNECTED;  // 233: Wine's answer for a reader gone
constexpr DWORD no_memory = ERROR_NOT_ENOUGH_MEMORY;          // 8

// --- Error texts and the report

TEST(WindowsErrorText, IsTheSystemsMessageOnOneLineWithTheCode) {
    // DWORD{...} gives the last element the type of the others, which the braced list needs for
    // its element type to be deduced.
    for (DWORD code : {disk_full, pipe_closing, pipe_ended, pipe_unconnected, no_memory, DWORD{ERROR_INVALID_HANDLE}}) {
        const std::string text = pi::os_error_text(static_cast<int>(code));
        EXPECT_THAT(text, pi_test::MatchesPattern("[A-Z][^\r\n]*[a-z.] \\(os error " + std::to_string(code) + "\\)"))
            << code;
        EXPECT_THAT(text, testing::Not(testing::StartsWith("Unknown error"))) << code;
    }
    // 0x3FFFFFFF has no system message, so the fallback text stands in for it; the code is still
    // given, in decimal.
    EXPECT_EQ(pi::os_error_text(0x3FFFFFFF), "Unknown error (os error 1073741823)");
}

// The report of a failure on `thread`'s kind of thread, once it has ended.
template <class Start>
std::string report_from(Start start) {
    // Only what is written before `start` returns is captured, so a `start` that uses another
    // thread must wait for that thread's report.
    CaptureStderr();
    start();
    return GetCapturedStderr();
}

TEST(WindowsFatalReport, NamesTheMainThreadAndEveryOtherUnnamed) {
    // The pi::fail call must stay on the line right after this one, since the report names the
    // line of the call. The column is left to the pattern.
    const int line = __LINE__ + 1;
    const std::string on_main = report_from([] { EXPECT_THROW(pi::fail("here"), pi::thread_failure); });
    EXPECT_THAT(on_main, pi_test::MatchesPattern("thread 'main' failed at tests/windows_platform_test.cpp:" +
                                                 std::to_string(line) + ":[0-9]+:\nhere\n"));

    // EXPECT_THROW has to catch inside the thread: an exception leaving a std::thread's function
    // would end the whole process.
    const std::string on_std_thread =
        report_from([] { std::thread{[] { EXPECT_THROW(pi::fail("there"), pi::thread_failure); }}.join(); });
    EXPECT_THAT(on_std_thread, pi_test::MatchesPattern("thread '<unnamed>' failed at tests/windows_platform_test.cpp:"
                                                       "[0-9]+:[0-9]+:\nthere\n"));

    // A worker: started by the system's own call, its body ended by the failure.
    const std::string on_worker = report_from([] {
        // Nothing after pi::fail in the body would run, so the end is signalled by a destructor
        // instead: on_exit sets the promise when the last copy of the closure that holds it is
        // destroyed. The shared_ptr lets the closure be copied without signalling early.
        std::promise<void> ended;
        struct on_exit {
            std::promise<void>* ended;
            ~on_exit() { ended->set_value(); }
        };
        std::future<void> finished = ended.get_future();
        pi::spawn_detached([done = std::make_shared<on_exit>(&ended)] { pi::fail("worker"); });
        finished.wait();
    });
    EXPECT_THAT(on_worker, testing::EndsWith("\nworker\n"));
    EXPECT_THAT(on_worker, testing::StartsWith("thread '<unnamed>' failed at "));
}

TEST(WindowsFatalReportDeathTest, MainThreadFailureExits101) {
    // The statement runs in a child process, as it ends the process it runs in. Both the exit code
    // and the child's stderr are checked.
    EXPECT_EXIT(pi::run_as_main([] { pi::fail("main gave up"); }), testing::ExitedWithCode(101),
                pi_test::MatchesPattern("thread 'main' failed at tests/windows_platform_test.cpp:[0-9]+:[0-9]+:\n"
                                        "main gave up\n"));
}

// --- Memory

TEST(WindowsMemoryDeathTest, RunningOutReportsTheSizeAndFailsFast) {
    // Half the range of size_t, 9223372036854775807 bytes in a 64-bit build, is more than a
    // process can address, so the refusal does not depend on how much memory the machine has.
    constexpr std::size_t huge = std::numeric_limits<std::size_t>::max() / 2;
    // __fastfail ends the process with STATUS_STACK_BUFFER_OVERRUN, whatever its code.
    constexpr int fail_fast_status = static_cast<int>(0xC0000409);
    // The delete is reached only if the allocation succeeds; the child would then not exit with
    // the expected status, and the test would fail. The anchors in the pattern allow nothing else
    // on stderr.
    EXPECT_EXIT(
        {
            void* never = ::operator new(huge);
            ::operator delete(never);
        },
        testing::ExitedWithCode(fail_fast_status),
        "^memory allocation of " + std::to_string(huge) + " bytes failed\n$");
}

TEST(WindowsMemory, AlignedBlocksAreAlignedAndFreedByTheirOwnRelease) {
    // The size, 100, is a multiple of none of these alignments (100 = 6 * 16 + 4), so the
    // allocation has to cope with a size that does not fit its alignment. The release must be
    // given the same alignment as the allocation.
    for (std::size_t alignment : {16u, 64u, 4096u}) {
        void* block = ::operator new (100, std::align_val_t{alignment});
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignment, 0u) << alignment;
        ::operator delete (block, std::align_val_t{alignment});
    }
    // The nothrow forms must hand back null for the size at which plain operator new ends the
    // process.
    constexpr std::size_t huge = std::numeric_limits<std::size_t>::max() / 2;
    EXPECT_EQ(::operator new(huge, std::nothrow), nullptr);
    EXPECT_EQ(::operator new (huge, std::align_val_t{64}, std::nothrow), nullptr);
}

// --- Threads

HANDLE WINAPI refusing_create_thread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE, LPVOID, DWORD, LPDWORD) {
    // The code is set before the null return, as CreateThread does it, for the caller to fetch
    // with GetLastError.
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
}

TEST(WindowsThreads, StartsADetachedThreadThatIsNotTheMainOne) {
    EXPECT_TRUE(pi::on_main_thread());
    // Lives on this test's stack and is written by the new thread, so the test must not return
    // before the promise is set. on_main starts as true, so that false can only come from the
    // thread's own answer.
    struct seen {
        std::promise<void> done;
        bool on_main = true;
    } result;
    std::future<void> finished = result.done.get_future();
    const int error = pi::start_detached_thread(
        [](void* data) noexcept {
            auto& r = *static_cast<seen*>(data);
            // Stored before set_value(), which makes it visible to the test once its wait returns;
            // the other order would be a data race.
            r.on_main = pi::on_main_thread();
            r.done.set_value();
        },
        &result);
    // Must stop the test on an error: with no thread to set the promise, the wait below would
    // never end.
    ASSERT_EQ(error, 0);
    finished.wait();
    EXPECT_FALSE(result.on_main);
}

TEST(WindowsThreads, ARefusedThreadGivesTheSystemsCodeAndRunsNothing) {
    std::atomic<bool> ran{false};
    // This form takes the thread-creating call as an argument, so the refusal needs no real
    // shortage. `ran` is atomic because a thread started in spite of the refusal would write it
    // while the test reads it.
    const int error = pi::windows::start_detached_thread(
        refusing_create_thread, [](void* data) noexcept { static_cast<std::atomic<bool>*>(data)->store(true); }, &ran);
    EXPECT_EQ(error, static_cast<int>(no_memory));
    EXPECT_FALSE(ran);
    EXPECT_EQ(pi::os_error_text(error), pi::os_error_message(error) + " (os error 8)");
}

// --- The random source

// Answers as BCryptGenRandom would: the system's preferred generator only.
NTSTATUS WINAPI preferred_only(BCRYPT_ALG_HANDLE algorithm, PUCHAR buffer, ULONG size, ULONG flags) {
    // Any other handle or flags get STATUS_INVALID_PARAMETER, so a result of 0 shows that the
    // layer asked with a null algorithm and the preferred-generator flag.
    if (algorithm != nullptr || flags != BCRYPT_USE_SYSTEM_PREFERRED_RNG) return static_cast<NTSTATUS>(0xC000000D);
    // A value other than zero tells filled bytes from the zeroed array the test passes in;
    // checking the last byte then shows that the fill reached the end.
    for (ULONG i = 0; i < size; ++i) buffer[i] = 0xA5;
    return 0;
}

template <NTSTATUS Status>
NTSTATUS WINAPI refusing(BCRYPT_ALG_HANDLE, PUCHAR, ULONG, ULONG) {
    // The status is a template parameter because the layer takes a plain function, which cannot
    // carry a captured value.
    return Status;
}

TEST(WindowsRandom, FillsFromThePreferredGenerator) {
    std::array<std::byte, 512> bytes{};
    EXPECT_EQ(pi::windows::fill_from_os_random(preferred_only, bytes), 0);
    EXPECT_EQ(bytes.back(), std::byte{0xA5});

    std::array<std::byte, 512> first{};
    std::array<std::byte, 512> second{};
    // Here the system's real source answers. Two equal fills of 512 bytes by chance have odds of
    // one in 2^4096, so equality means that the buffers were not filled with random bytes.
    ASSERT_EQ(pi::fill_from_os_random(first), 0);
    ASSERT_EQ(pi::fill_from_os_random(second), 0);
    EXPECT_NE(first, second);
}

TEST(WindowsRandom, ARefusalGivesTheWindowsErrorCodeOfItsStatus) {
    // The result is a Windows error code and not the status itself: 0xC0000001 becomes 31,
    // 0xC0000017 becomes 8 and 0xC000000D becomes 87. These are the codes that os_error_text() can
    // put into words.
    std::array<std::byte, 16> bytes{};
    // STATUS_UNSUCCESSFUL, STATUS_NO_MEMORY, STATUS_INVALID_PARAMETER, as the system maps them.
    EXPECT_EQ(pi::windows::fill_from_os_random(refusing<static_cast<NTSTATUS>(0xC0000001)>, bytes), ERROR_GEN_FAILURE);
    EXPECT_EQ(pi::windows::fill_from_os_random(refusing<static_cast<NTSTATUS>(0xC0000017)>, bytes),
              ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_EQ(pi::windows::fill_from_os_random(refusing<static_cast<NTSTATUS>(0xC000000D)>, bytes),
              ERROR_INVALID_PARAMETER);
}

// --- Standard output

// Stand-ins for the stream calls: a stream that is a console or not, and
// writes that each take what the test says.
template <BOOL IsConsole>
BOOL WINAPI console_mode(HANDLE, LPDWORD mode) {
    *mode = 0;
    return IsConsole;
}

template <DWORD Error>
BOOL WINAPI refusing_write(HANDLE, LPCVOID, DWORD, LPDWORD, LPOVERLAPPED) {
    // Leaves *written untouched, so the error code is all the layer has to go by.
    SetLastError(Error);
    return FALSE;
}

BOOL WINAPI taking_nothing(HANDLE, LPCVOID, DWORD, LPDWORD written, LPOVERLAPPED) {
    *written = 0;
    // Success with a count of zero: a caller that simply retried until all was taken would loop
    // for ever.
    return TRUE;
}

BOOL WINAPI no_console_write(HANDLE, const VOID*, DWORD, LPDWORD, LPVOID) {
    // ADD_FAILURE marks the test as failed but does not leave the function, so the call still has
    // to return a refusal.
    ADD_FAILURE() << "WriteConsoleW on a stream that is no console";
    SetLastError(ERROR_INVALID_FUNCTION);
    return FALSE;
}

TEST(WindowsOutput, EachWayAWriteToAFileOrPipeEnds) {
    const auto some_handle = reinterpret_cast<HANDLE>(std::uintptr_t{0x100});
    // Kept apart from 0, which is a real outcome below: a write that takes nothing is a failure
    // with error code 0, while a dropped line is no failure at all.
    constexpr int dropped = -1;
    // The first two rows pair a missing handle with a write that refuses with ERROR_ACCESS_DENIED.
    // With a usable handle that code is reported, as a later row shows, so `dropped` here comes
    // from the handle alone.
    const struct {
        const char* what;
        HANDLE output;
        decltype(pi::windows::stream_calls::write_file) write;
        int error;  // the failure's error code, or `dropped` for none
    } cases[] = {
        {"no handle", nullptr, refusing_write<ERROR_ACCESS_DENIED>, dropped},
        {"an invalid handle", INVALID_HANDLE_VALUE, refusing_write<ERROR_ACCESS_DENIED>, dropped},
        {"a write refused as an invalid handle", some_handle, refusing_write<ERROR_INVALID_HANDLE>, dropped},
        {"a full disk", some_handle, refusing_write<disk_full>, static_cast<int>(disk_full)},
        {"a pipe being closed", some_handle, refusing_write<pipe_closing>, static_cast<int>(pipe_closing)},
        {"a pipe that has ended", some_handle, refusing_write<pipe_ended>, static_cast<int>(pipe_ended)},
        {"a pipe with no reader", some_handle, refusing_write<pipe_unconnected>, static_cast<int>(pipe_unconnected)},
        {"access denied", some_handle, refusing_write<ERROR_ACCESS_DENIED>, ERROR_ACCESS_DENIED},
        {"a write that takes nothing", some_handle, taking_nothing, 0},
    };
    for (const auto& c : cases) {
        const pi::windows::stream_calls calls{console_mode<FALSE>, c.write, no_console_write};
        const auto failure = pi::windows::write_standard_stream(c.output, calls, "3.5\n");
        EXPECT_EQ(failure ? failure->error : dropped, c.error) << c.what;
    }
}

// A console stand-in that keeps what each WriteConsoleW call was given.
std::vector<std::wstring> console_writes;

template <DWORD Taken>
BOOL WINAPI console_write(HANDLE, const VOID* text, DWORD size, LPDWORD written, LPVOID) {
    // `size` counts UTF-16 units, not bytes, and bounds the copy, so the text needs no terminator.
    // The copies go to a global, as a plain function cannot capture; each check clears it first.
    console_writes.emplace_back(static_cast<const wchar_t*>(text), size);
    *written = Taken < size ? Taken : size;
    return TRUE;
}

BOOL WINAPI no_file_write(HANDLE, LPCVOID, DWORD, LPDWORD, LPOVERLAPPED) {
    ADD_FAILURE() << "WriteFile on a console";
    SetLastError(ERROR_INVALID_FUNCTION);
    return FALSE;
}

TEST(WindowsOutput, AConsoleIsWrittenInUtf16InOneWrite) {
    const auto console = reinterpret_cast<HANDLE>(std::uintptr_t{0x100});
    // The three characters cover the UTF-8 lengths: two bytes and three bytes become one UTF-16
    // unit each, and the last, four bytes, becomes a surrogate pair of two units.
    const std::string text = "failed printing to stdout: Datentr\xC3\xA4ger voll. \xE2\x80\x94 \xF0\x9F\x92\xBE\n";
    const std::wstring wide = L"failed printing to stdout: Datentr\u00E4ger voll. \u2014 \U0001F4BE\n";

    console_writes.clear();
    const pi::windows::stream_calls whole{console_mode<TRUE>, no_file_write, console_write<MAXDWORD>};
    EXPECT_FALSE(pi::windows::write_standard_stream(console, whole, text));
    // A vector of exactly one string: the same text split over two calls would fail here.
    EXPECT_EQ(console_writes, std::vector<std::wstring>{wide});

    // A console that takes nothing stops the write, with how far it got in bytes.
    console_writes.clear();
    const pi::windows::stream_calls stuck{console_mode<TRUE>, no_file_write, console_write<0>};
    const auto failure = pi::windows::write_standard_stream(console, stuck, text);
    ASSERT_TRUE(failure);
    // Error 0 marks a write that took nothing without an error. The single recorded call shows
    // that it was not tried again.
    EXPECT_EQ(failure->error, 0);
    EXPECT_EQ(failure->written, 0u);
    EXPECT_EQ(console_writes.size(), 1u);

    // A long text goes in pieces, none of them cutting a character in two.
    console_writes.clear();
    std::string long_text;
    std::wstring long_wide;
    // 1500 two-byte characters make 3000 bytes of UTF-8 but 1500 UTF-16 units. A cut at an odd
    // byte would split a character, and the joined pieces would no longer match.
    for (int i = 0; i < 1500; ++i) {
        long_text += "\xC3\xA4";
        long_wide += L"\u00E4";
    }
    EXPECT_FALSE(pi::windows::write_standard_stream(console, whole, long_text));
    std::wstring joined;
    for (const std::wstring& piece : console_writes) joined += piece;
    EXPECT_EQ(joined, long_wide);
    // Guards the check above: had the text gone out in one piece, no cut would have been tested.
    EXPECT_GT(console_writes.size(), 1u);
}

// print_line() with standard output set to `output` for the call, and the
// report it wrote, if any.
struct print_outcome {
    bool failed;
    std::string report;
};

print_outcome print_to(HANDLE output) {
    // The standard handle belongs to the whole process, so it is put back before returning.
    // Catching thread_failure lets a failed print reach that step too.
    const HANDLE saved = GetStdHandle(STD_OUTPUT_HANDLE);
    SetStdHandle(STD_OUTPUT_HANDLE, output);
    CaptureStderr();
    bool failed = false;
    try {
        pi::print_line(pi::output_line{3.5});
    } catch (const pi::thread_failure&) {
        failed = true;
    }
    std::string report = GetCapturedStderr();
    SetStdHandle(STD_OUTPUT_HANDLE, saved);
    return {failed, report};
}

TEST(WindowsOutput, TheLineGoesOutWholeThroughTheStandardHandle) {
    HANDLE reading = nullptr;
    HANDLE writing = nullptr;
    ASSERT_TRUE(CreatePipe(&reading, &writing, nullptr, 0));
    const print_outcome outcome = print_to(writing);
    // Closed before the read: had nothing been written, ReadFile would then fail at once instead
    // of waiting for data. The four bytes of the line wait in the pipe's buffer meanwhile.
    CloseHandle(writing);
    std::array<char, 16> got{};
    DWORD read = 0;
    EXPECT_TRUE(ReadFile(reading, got.data(), static_cast<DWORD>(got.size()), &read, nullptr));
    CloseHandle(reading);
    // The array has room for 16 bytes, so extra output would show up here, as would a newline
    // turned into a carriage return and newline.
    EXPECT_EQ(std::string(got.data(), read), "3.5\n");
    EXPECT_FALSE(outcome.failed);
}

TEST(WindowsOutput, NoStandardOutputDropsTheLine) {
    // Windows has two values for no handle, and both must drop the line silently. HANDLE{nullptr}
    // gives the list a single element type.
    for (HANDLE none : {HANDLE{nullptr}, INVALID_HANDLE_VALUE}) {
        const print_outcome outcome = print_to(none);
        EXPECT_FALSE(outcome.failed);
        EXPECT_EQ(outcome.report, "");
    }
}

TEST(WindowsOutput, AReaderThatHasGoneFailsTheMainThread) {
    HANDLE reading = nullptr;
    HANDLE writing = nullptr;
    ASSERT_TRUE(CreatePipe(&reading, &writing, nullptr, 0));
    // The reading end must go before the print, so that the write itself meets the broken pipe.
    CloseHandle(reading);
    const print_outcome outcome = print_to(writing);
    CloseHandle(writing);
    EXPECT_TRUE(outcome.failed);
    // The message text is left open and three codes are accepted, because systems word and number
    // this failure differently. The main thread is named because print_to() prints on the test's
    // own thread.
    EXPECT_THAT(outcome.report,
                pi_test::MatchesPattern("thread 'main' failed at src/output_line.cpp:[0-9]+:[0-9]+:\n"
                                        "failed printing to stdout: [^\r\n]+ \\(os error (109|232|233)\\)\n"));
}

}  // namespace
