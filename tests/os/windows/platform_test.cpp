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
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "fatal.hpp"
#include "os/random.hpp"
#include "os/thread.hpp"
#include "os/windows/fill_random.hpp"
#include "os/windows/start_thread.hpp"
#include "os/windows/write_stream.hpp"
// After windows.h, which it needs.
#include <winternl.h>

#include "pattern_matchers.hpp"
#include "thread_body.hpp"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// The error codes the tests refuse with, and the kind each one is.
constexpr DWORD disk_full = ERROR_DISK_FULL;                  // 112: /dev/full under Wine
constexpr DWORD pipe_closing = ERROR_NO_DATA;                 // 232: a pipe whose reader has gone
constexpr DWORD pipe_ended = ERROR_BROKEN_PIPE;               // 109: the same, as some systems say it
constexpr DWORD pipe_unconnected = ERROR_PIPE_NOT_CONNECTED;  // 233: Wine's answer for a reader gone
constexpr DWORD no_memory = ERROR_NOT_ENOUGH_MEMORY;          // 8

// --- Error texts and the report

TEST(WindowsErrorText, IsTheSystemsMessageOnOneLineWithTheCode) {
    for (DWORD code : {disk_full, pipe_closing, pipe_ended, pipe_unconnected, no_memory, DWORD{ERROR_INVALID_HANDLE}}) {
        const std::string text = pi::os_error_text(static_cast<int>(code));
        EXPECT_THAT(text, pi_test::MatchesPattern("[A-Z][^\r\n]*[a-z.] \\(os error " + std::to_string(code) + "\\)"))
            << code;
        EXPECT_THAT(text, testing::Not(testing::StartsWith("Unknown error"))) << code;
    }
    EXPECT_EQ(pi::os_error_text(0x3FFFFFFF), "Unknown error (os error 1073741823)");
}

// --- Threads

// The system refusing every thread, as it says so: a null handle, and the
// error in GetLastError.
struct refusing_threads {
    static HANDLE create_thread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE, LPVOID, DWORD, LPDWORD) {
        return nullptr;
    }
    static DWORD last_error() { return no_memory; }
    static void close_handle(HANDLE) { ADD_FAILURE() << "closed a handle that was never given"; }
};

// The system's own calls, with the handle that CreateThread gave and the
// handles closed written down.
struct recording_threads {
    static inline HANDLE given = nullptr;
    static inline std::vector<HANDLE> closed;
    static HANDLE create_thread(LPSECURITY_ATTRIBUTES attributes, SIZE_T stack, LPTHREAD_START_ROUTINE start,
                                LPVOID data, DWORD flags, LPDWORD id) {
        given = CreateThread(attributes, stack, start, data, flags, id);
        return given;
    }
    static DWORD last_error() { return GetLastError(); }
    static void close_handle(HANDLE handle) {
        closed.push_back(handle);
        CloseHandle(handle);
    }
};

// Released at once: the one handle the system gave is closed before the
// start returns, whether or not the thread has ended.
TEST(WindowsThreads, AStartedThreadsHandleIsClosedAtOnce) {
    std::promise<void> go;
    std::shared_future<void> let_go = go.get_future().share();
    std::promise<void> ended;
    struct held {
        std::shared_future<void> go;
        std::promise<void>* ended;
    } thread_data{let_go, &ended};
    const int error = pi::windows::start_detached_thread_with<recording_threads>(pi_test::body_of([&thread_data] {
        thread_data.go.wait();
        thread_data.ended->set_value();
    }));
    ASSERT_EQ(error, 0);
    EXPECT_NE(recording_threads::given, nullptr);
    EXPECT_EQ(recording_threads::closed, std::vector<HANDLE>{recording_threads::given}) << "while the thread still ran";
    go.set_value();
    ended.get_future().wait();
}

TEST(WindowsThreads, StartsADetachedThreadThatIsNotTheMainOne) {
    EXPECT_TRUE(pi::on_main_thread());
    struct seen {
        std::promise<void> done;
        bool on_main = true;
    } result;
    std::future<void> finished = result.done.get_future();
    const int error = pi::start_detached_thread(pi_test::body_of([&result] {
        result.on_main = pi::on_main_thread();
        result.done.set_value();
    }));
    ASSERT_EQ(error, 0);
    finished.wait();
    EXPECT_FALSE(result.on_main);
}

// And the body it was handed is destroyed unrun, releasing what it owns: here
// a mark that says so as it goes.
TEST(WindowsThreads, ARefusedThreadGivesTheSystemsCodeAndRunsNothing) {
    std::atomic<bool> ran{false};
    bool destroyed = false;
    std::shared_ptr<void> mark{nullptr, [&destroyed](void*) { destroyed = true; }};
    const int error = pi::windows::start_detached_thread_with<refusing_threads>(
        pi_test::body_of([&ran, mark = std::move(mark)] { ran.store(true); }));
    EXPECT_EQ(error, static_cast<int>(no_memory));
    EXPECT_FALSE(ran);
    EXPECT_TRUE(destroyed);
}

// --- The random source

// Answers as BCryptGenRandom would: the system's preferred generator only.
struct preferred_only {
    static NTSTATUS generate(BCRYPT_ALG_HANDLE algorithm, PUCHAR buffer, ULONG size, ULONG flags) {
        if (algorithm != nullptr || flags != BCRYPT_USE_SYSTEM_PREFERRED_RNG) return static_cast<NTSTATUS>(0xC000000D);
        for (ULONG i = 0; i < size; ++i) buffer[i] = 0xA5;
        return 0;
    }
    static ULONG error_of_status(NTSTATUS status) { return RtlNtStatusToDosError(status); }
};

// Refuses with `Status`, mapped to its error code as the system maps it.
template <NTSTATUS Status>
struct refusing_random {
    static NTSTATUS generate(BCRYPT_ALG_HANDLE, PUCHAR, ULONG, ULONG) { return Status; }
    static ULONG error_of_status(NTSTATUS status) { return RtlNtStatusToDosError(status); }
};

TEST(WindowsRandom, FillsFromThePreferredGenerator) {
    std::array<std::byte, 512> bytes{};
    EXPECT_EQ(pi::windows::fill_from_os_random_with<preferred_only>(bytes), 0);
    EXPECT_EQ(bytes.back(), std::byte{0xA5});

    std::array<std::byte, 512> first{};
    std::array<std::byte, 512> second{};
    ASSERT_EQ(pi::fill_from_os_random(first), 0);
    ASSERT_EQ(pi::fill_from_os_random(second), 0);
    EXPECT_NE(first, second);
}

TEST(WindowsRandom, ARefusalGivesTheWindowsErrorCodeOfItsStatus) {
    std::array<std::byte, 16> bytes{};
    // STATUS_UNSUCCESSFUL, STATUS_NO_MEMORY, STATUS_INVALID_PARAMETER, as the system maps them.
    EXPECT_EQ(pi::windows::fill_from_os_random_with<refusing_random<static_cast<NTSTATUS>(0xC0000001)>>(bytes),
              ERROR_GEN_FAILURE);
    EXPECT_EQ(pi::windows::fill_from_os_random_with<refusing_random<static_cast<NTSTATUS>(0xC0000017)>>(bytes),
              ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_EQ(pi::windows::fill_from_os_random_with<refusing_random<static_cast<NTSTATUS>(0xC000000D)>>(bytes),
              ERROR_INVALID_PARAMETER);
}

// --- Standard output

// A stand-in for the stream calls: a console or not, writes that each do
// what the test has set, and the system's conversions, refused from the one
// that the test has set on.
struct stand_in_stream {
    static inline bool console = false;
    static inline BOOL (*file_write)(DWORD size, LPDWORD written) = nullptr;
    static inline DWORD (*console_taken)(DWORD size) = nullptr;
    static inline int conversions_before_refusal = -1;  // -1: none is refused
    static inline DWORD error = 0;
    static inline std::vector<std::wstring> console_writes;

    static BOOL get_console_mode(HANDLE, LPDWORD mode) {
        *mode = 0;
        return console;
    }
    static BOOL write_file(HANDLE, LPCVOID, DWORD size, LPDWORD written, LPOVERLAPPED) {
        if (console) ADD_FAILURE() << "WriteFile on a console";
        return file_write(size, written);
    }
    static BOOL write_console(HANDLE, const VOID* text, DWORD size, LPDWORD written, LPVOID) {
        if (!console) ADD_FAILURE() << "WriteConsoleW on a stream that is no console";
        console_writes.emplace_back(static_cast<const wchar_t*>(text), size);
        *written = console_taken(size);
        return TRUE;
    }
    static int multi_byte_to_wide_char(auto... arguments) {
        if (conversions_before_refusal == 0) {
            error = ERROR_NO_UNICODE_TRANSLATION;
            return 0;
        }
        if (conversions_before_refusal > 0) --conversions_before_refusal;
        return MultiByteToWideChar(arguments...);
    }
    static int wide_char_to_multi_byte(auto... arguments) { return WideCharToMultiByte(arguments...); }
    static DWORD last_error() { return error; }
};

template <DWORD Error>
BOOL refusing_write(DWORD, LPDWORD) {
    stand_in_stream::error = Error;
    return FALSE;
}

BOOL taking_nothing(DWORD, LPDWORD written) {
    *written = 0;
    return TRUE;
}

TEST(WindowsOutput, EachWayAWriteToAFileOrPipeEnds) {
    const auto some_handle = reinterpret_cast<HANDLE>(std::uintptr_t{0x100});
    constexpr int dropped = -1;
    const struct {
        const char* what;
        HANDLE output;
        BOOL (*write)(DWORD, LPDWORD);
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
    stand_in_stream::console = false;
    for (const auto& c : cases) {
        stand_in_stream::file_write = c.write;
        const auto failure = pi::windows::write_standard_stream<stand_in_stream>(c.output, "3.5\n");
        EXPECT_EQ(failure ? failure->error : dropped, c.error) << c.what;
    }
}

DWORD taking_all(DWORD size) { return size; }
DWORD taking_none(DWORD) { return 0; }

TEST(WindowsOutput, AConsoleIsWrittenInUtf16InOneWrite) {
    const auto console = reinterpret_cast<HANDLE>(std::uintptr_t{0x100});
    const std::string text = "failed printing to stdout: Datentr\xC3\xA4ger voll. \xE2\x80\x94 \xF0\x9F\x92\xBE\n";
    const std::wstring wide = L"failed printing to stdout: Datentr\u00E4ger voll. \u2014 \U0001F4BE\n";
    stand_in_stream::console = true;

    stand_in_stream::console_writes.clear();
    stand_in_stream::console_taken = taking_all;
    EXPECT_FALSE(pi::windows::write_standard_stream<stand_in_stream>(console, text));
    EXPECT_EQ(stand_in_stream::console_writes, std::vector<std::wstring>{wide});

    // A console that takes nothing stops the write, with how far it got in bytes.
    stand_in_stream::console_writes.clear();
    stand_in_stream::console_taken = taking_none;
    const auto failure = pi::windows::write_standard_stream<stand_in_stream>(console, text);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->error, 0);
    EXPECT_EQ(failure->written, 0u);
    EXPECT_EQ(stand_in_stream::console_writes.size(), 1u);

    // A long text goes in pieces, none of them cutting a character in two.
    stand_in_stream::console_writes.clear();
    stand_in_stream::console_taken = taking_all;
    std::string long_text;
    std::wstring long_wide;
    for (int i = 0; i < 1500; ++i) {
        long_text += "\xC3\xA4";
        long_wide += L"\u00E4";
    }
    EXPECT_FALSE(pi::windows::write_standard_stream<stand_in_stream>(console, long_text));
    std::wstring joined;
    for (const std::wstring& piece : stand_in_stream::console_writes) joined += piece;
    EXPECT_EQ(joined, long_wide);
    EXPECT_GT(stand_in_stream::console_writes.size(), 1u);
}

TEST(WindowsOutput, ARefusedConversionStopsAConsoleWriteWithTheSystemsCodeAfterWhatWentOut) {
    const auto console = reinterpret_cast<HANDLE>(std::uintptr_t{0x100});
    std::string text;  // long enough for two conversions: two bytes, one UTF-16 unit a character
    for (int i = 0; i < 1500; ++i) text += "\xC3\xA4";
    stand_in_stream::console = true;
    stand_in_stream::console_taken = taking_all;
    for (const int before : {0, 1}) {
        stand_in_stream::console_writes.clear();
        stand_in_stream::conversions_before_refusal = before;
        const auto failure = pi::windows::write_standard_stream<stand_in_stream>(console, text);
        ASSERT_TRUE(failure) << "refused after " << before;
        EXPECT_EQ(failure->error, ERROR_NO_UNICODE_TRANSLATION) << before;
        EXPECT_EQ(stand_in_stream::console_writes.size(), static_cast<std::size_t>(before));
        std::size_t units = 0;
        for (const std::wstring& piece : stand_in_stream::console_writes) units += piece.size();
        EXPECT_EQ(failure->written, 2 * units) << before;
    }
    stand_in_stream::conversions_before_refusal = -1;
}

}  // namespace
