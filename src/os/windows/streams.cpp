/*
 * Binds the shared stream-writing templates to the real Windows calls, and turns system error
 * codes into text. Each write fetches its standard handle anew, and the template then picks the
 * console or the byte path. No handle is cached here, so one replaced through SetStdHandle is used
 * from the next write on.
 */
#include "os/streams.hpp"

#include <array>

#include "os/windows/write_stream.hpp"

namespace pi {
namespace {

struct system_calls {
    static BOOL get_console_mode(HANDLE stream, LPDWORD mode) { return GetConsoleMode(stream, mode); }
    static BOOL write_file(HANDLE stream, LPCVOID text, DWORD size, LPDWORD written, LPOVERLAPPED overlapped) {
        return WriteFile(stream, text, size, written, overlapped);
    }
    static BOOL write_console(HANDLE stream, const VOID* text, DWORD size, LPDWORD written, LPVOID reserved) {
        return WriteConsoleW(stream, text, size, written, reserved);
    }
    static int multi_byte_to_wide_char(UINT code_page, DWORD flags, LPCCH text, int size, LPWSTR wide, int room) {
        return MultiByteToWideChar(code_page, flags, text, size, wide, room);
    }
    static int wide_char_to_multi_byte(UINT code_page, DWORD flags, LPCWCH wide, int size, LPSTR text, int room,
                                       LPCCH default_char, LPBOOL used_default_char) {
        return WideCharToMultiByte(code_page, flags, wide, size, text, room, default_char, used_default_char);
    }
    // Must be read straight after the failed call, before another system call on this thread can
    // overwrite the code.
    static DWORD last_error() { return GetLastError(); }
};

}  // namespace

// Windows has no signals that a write raises.
void ignore_signals_of_failed_writes() noexcept {}

std::optional<write_failure> write_standard_output(std::string_view text) noexcept {
    return windows::write_standard_stream<system_calls>(GetStdHandle(STD_OUTPUT_HANDLE), text);
}

void write_standard_error(std::string_view text) noexcept {
    static_cast<void>(windows::write_standard_stream<system_calls>(GetStdHandle(STD_ERROR_HANDLE), text));
}

// The system's message in UTF-8, without the line ending that the message
// table gives it.
std::string os_error_message(int code) {
    std::array<wchar_t, 512> wide{};
    // IGNORE_INSERTS leaves placeholders such as %1 as they stand, since no arguments are passed
    // to fill them. The length is 0 when the call fails, as for a code with no message.
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                  static_cast<DWORD>(code), 0, wide.data(), static_cast<DWORD>(wide.size()), nullptr);
    while (length > 0 && (wide[length - 1] == L'\n' || wide[length - 1] == L'\r')) --length;
    if (length == 0) return "Unknown error";
    // This first call only measures. Given an explicit length, it counts no terminating null: a
    // single U+00E9 gives a size of 2.
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(length), nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(length), text.data(), size, nullptr, nullptr);
    return text;
}

}  // namespace pi
