#include <algorithm>
#include <array>

#include "os_streams.hpp"
#include "os_windows_calls.hpp"

namespace pi {
namespace {

bool is_handle(HANDLE handle) noexcept { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

// The calls take at most a DWORD's worth at a time.
template <class Char>
DWORD chunk_of(std::basic_string_view<Char> text) noexcept {
    return text.size() < MAXDWORD ? static_cast<DWORD>(text.size()) : MAXDWORD;
}

// As many whole UTF-8 sequences from the front of `text` as fit in `room`
// bytes: a sequence is never cut between two conversions.
std::string_view whole_sequences(std::string_view text, std::size_t room) noexcept {
    if (text.size() <= room) return text;
    std::size_t end = room;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0U) == 0x80U) --end;
    return text.substr(0, end == 0 ? room : end);
}

std::optional<write_failure> write_to_file(HANDLE stream, const windows::stream_calls& calls,
                                           std::string_view text) noexcept {
    return write_all(text, [&](std::string_view rest) noexcept {
        DWORD written = 0;
        if (!calls.write_file(stream, rest.data(), chunk_of(rest), &written, nullptr))
            return write_attempt{.error = static_cast<int>(GetLastError())};
        return write_attempt{.taken = written};
    });
}

// A console shows UTF-16 as it is, whatever its code page. The text is
// converted on the stack, since a report of running out of memory comes this
// way too; a text longer than the buffer goes in more than one write.
std::optional<write_failure> write_to_console(HANDLE console, const windows::stream_calls& calls,
                                              std::string_view text) noexcept {
    std::array<wchar_t, 2048> wide;
    std::size_t done = 0;
    while (done < text.size()) {
        const std::string_view piece = whole_sequences(text.substr(done), wide.size());
        const int length = MultiByteToWideChar(CP_UTF8, 0, piece.data(), static_cast<int>(piece.size()), wide.data(),
                                               static_cast<int>(wide.size()));
        if (length == 0) return write_failure{static_cast<int>(GetLastError()), done};
        const std::wstring_view converted{wide.data(), static_cast<std::size_t>(length)};
        const auto failure = write_all(converted, [&](std::wstring_view rest) noexcept {
            DWORD written = 0;
            if (!calls.write_console(console, rest.data(), chunk_of(rest), &written, nullptr))
                return write_attempt{.error = static_cast<int>(GetLastError())};
            return write_attempt{.taken = written};
        });
        if (failure) {
            // How much of the UTF-8 text the characters that went out were.
            const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(failure->written), nullptr,
                                                  0, nullptr, nullptr);
            return write_failure{failure->error, done + static_cast<std::size_t>(bytes)};
        }
        done += piece.size();
    }
    return std::nullopt;
}

}  // namespace

namespace windows {

// No handle, a null or invalid one, or a write that the system refuses as
// an invalid handle (Wine's answer for a closed descriptor): no valid
// stream, and the text is dropped.
std::optional<write_failure> write_standard_stream(HANDLE stream, const stream_calls& calls,
                                                   std::string_view text) noexcept {
    if (!is_handle(stream)) return std::nullopt;
    DWORD mode = 0;
    const auto failure = calls.get_console_mode(stream, &mode) ? write_to_console(stream, calls, text)
                                                               : write_to_file(stream, calls, text);
    if (failure && failure->error == ERROR_INVALID_HANDLE) return std::nullopt;
    return failure;
}

const stream_calls system_stream_calls{GetConsoleMode, WriteFile, WriteConsoleW};

}  // namespace windows

void ignore_signals_of_failed_writes() noexcept {}

std::optional<write_failure> write_standard_output(std::string_view text) noexcept {
    return windows::write_standard_stream(GetStdHandle(STD_OUTPUT_HANDLE), windows::system_stream_calls, text);
}

void write_standard_error(std::string_view text) noexcept {
    static_cast<void>(
        windows::write_standard_stream(GetStdHandle(STD_ERROR_HANDLE), windows::system_stream_calls, text));
}

// The system's message in UTF-8, without the line ending that the message
// table gives it.
std::string os_error_message(int code) {
    std::array<wchar_t, 512> wide{};
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                  static_cast<DWORD>(code), 0, wide.data(), static_cast<DWORD>(wide.size()), nullptr);
    while (length > 0 && (wide[length - 1] == L'\n' || wide[length - 1] == L'\r')) --length;
    if (length == 0) return "Unknown error";
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(length), nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(length), text.data(), size, nullptr, nullptr);
    return text;
}

}  // namespace pi
