#include <array>

#include "os_streams.hpp"
#include "os_windows_calls.hpp"

namespace pi {
namespace {

bool is_handle(HANDLE handle) noexcept { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

// WriteFile takes at most a DWORD's worth at a time.
DWORD chunk_of(std::string_view text) noexcept {
    return text.size() < MAXDWORD ? static_cast<DWORD>(text.size()) : MAXDWORD;
}

}  // namespace

namespace windows {

// No handle, a null or invalid one, or a write that the system refuses as
// an invalid handle (Wine's answer for a closed descriptor): no valid
// standard output.
int write_standard_output(HANDLE output, write_file_call write_file, std::string_view text) noexcept {
    if (!is_handle(output)) return 0;
    while (!text.empty()) {
        DWORD written = 0;
        if (!write_file(output, text.data(), chunk_of(text), &written, nullptr)) {
            const DWORD error = GetLastError();
            return error == ERROR_INVALID_HANDLE ? 0 : static_cast<int>(error);
        }
        text.remove_prefix(written);
    }
    return 0;
}

}  // namespace windows

int write_standard_output(std::string_view text) noexcept {
    return windows::write_standard_output(GetStdHandle(STD_OUTPUT_HANDLE), WriteFile, text);
}

void write_standard_error(std::string_view text) noexcept {
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if (!is_handle(error)) return;
    while (!text.empty()) {
        DWORD written = 0;
        if (!WriteFile(error, text.data(), chunk_of(text), &written, nullptr) || written == 0) return;
        text.remove_prefix(written);
    }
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
