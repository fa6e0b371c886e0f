#pragma once
// Writing a standard stream, written over the calls it makes, `Calls`, so
// that a test can stand in for the system: a console or not, and each way a
// write can end. The program instantiates it once, with the system's calls
// (streams.cpp). Windows builds only.
//
// Calls gives, as static functions with the system's signatures:
//   get_console_mode         GetConsoleMode: true for a console
//   write_file               WriteFile, for a file or a pipe, which take the bytes
//   write_console            WriteConsoleW, for a console, which takes UTF-16
//   multi_byte_to_wide_char  MultiByteToWideChar, UTF-8 to the console's UTF-16
//   wide_char_to_multi_byte  WideCharToMultiByte, back, to count what went out
//   last_error               GetLastError

#include <windows.h>

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "os/write_all.hpp"

namespace pi::windows {

inline bool is_handle(HANDLE handle) noexcept { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

// The calls take at most a DWORD's worth at a time.
template <class Char>
DWORD chunk_of(std::basic_string_view<Char> text) noexcept {
    return text.size() < MAXDWORD ? static_cast<DWORD>(text.size()) : MAXDWORD;
}

// As many whole UTF-8 sequences from the front of `text` as fit in `room`
// bytes: a sequence is never cut between two conversions.
inline std::string_view whole_sequences(std::string_view text, std::size_t room) noexcept {
    if (text.size() <= room) return text;
    std::size_t end = room;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0U) == 0x80U) --end;
    return text.substr(0, end == 0 ? room : end);
}

// One attempt of a call that reports success and what it took, as
// WriteFile and WriteConsoleW do.
template <class Calls>
write_attempt attempt_of(BOOL succeeded, DWORD written) noexcept {
    if (!succeeded) return write_attempt{.error = static_cast<int>(Calls::last_error())};
    return write_attempt{.taken = written};
}

template <class Calls>
std::optional<write_failure> write_to_file(HANDLE stream, std::string_view text) noexcept {
    return write_all(text, [stream](std::string_view rest) noexcept {
        DWORD written = 0;
        const BOOL succeeded = Calls::write_file(stream, rest.data(), chunk_of(rest), &written, nullptr);
        return attempt_of<Calls>(succeeded, written);
    });
}

// A console shows UTF-16 as it is, whatever its code page. The text is
// converted on the stack, since a report of running out of memory comes this
// way too; a text longer than the buffer goes in more than one write.
template <class Calls>
std::optional<write_failure> write_to_console(HANDLE console, std::string_view text) noexcept {
    std::array<wchar_t, 2048> wide;
    std::size_t done = 0;
    while (done < text.size()) {
        const std::string_view piece = whole_sequences(text.substr(done), wide.size());
        const int length = Calls::multi_byte_to_wide_char(CP_UTF8, 0, piece.data(), static_cast<int>(piece.size()),
                                                          wide.data(), static_cast<int>(wide.size()));
        if (length == 0) return write_failure{static_cast<int>(Calls::last_error()), done};
        const std::wstring_view converted{wide.data(), static_cast<std::size_t>(length)};
        const auto failure = write_all(converted, [console](std::wstring_view rest) noexcept {
            DWORD written = 0;
            const BOOL succeeded = Calls::write_console(console, rest.data(), chunk_of(rest), &written, nullptr);
            return attempt_of<Calls>(succeeded, written);
        });
        if (failure) {
            // How much of the UTF-8 text the characters that went out were.
            const int bytes = Calls::wide_char_to_multi_byte(
                CP_UTF8, 0, wide.data(), static_cast<int>(failure->written), nullptr, 0, nullptr, nullptr);
            return write_failure{failure->error, done + static_cast<std::size_t>(bytes)};
        }
        done += piece.size();
    }
    return std::nullopt;
}

// As os/streams.hpp's writes, to `stream`, what GetStdHandle gave. No
// handle, a null or invalid one, or a write that the system refuses as an
// invalid handle (Wine's answer for a closed descriptor): no valid stream,
// and the text is dropped.
template <class Calls>
std::optional<write_failure> write_standard_stream(HANDLE stream, std::string_view text) noexcept {
    if (!is_handle(stream)) return std::nullopt;
    DWORD mode = 0;
    const auto failure = Calls::get_console_mode(stream, &mode) ? write_to_console<Calls>(stream, text)
                                                                : write_to_file<Calls>(stream, text);
    if (failure && failure->error == ERROR_INVALID_HANDLE) return std::nullopt;
    return failure;
}

}  // namespace pi::windows
