#pragma once
// The Windows system calls under the platform layer, each one taken as a
// parameter by the piece that makes it, so that a test in the process can
// stand in for the system and refuse it (there is no LD_PRELOAD on Windows).
// The program itself calls os_thread.hpp, os_random.hpp and os_streams.hpp,
// which pass the real calls. Windows builds only.

#include <windows.h>
// After windows.h, which it needs.
#include <bcrypt.h>

#include <optional>
#include <span>
#include <string_view>

#include "os_thread.hpp"
#include "write_all.hpp"

namespace pi::windows {

// CreateThread's signature; the stand-in reports a refusal as the system
// does, with SetLastError() and a null handle.
using create_thread_call = HANDLE(WINAPI*)(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE, LPVOID, DWORD,
                                           LPDWORD);
int start_detached_thread(create_thread_call create_thread, thread_entry entry, void* data) noexcept;

// BCryptGenRandom's signature.
using generate_random_call = NTSTATUS(WINAPI*)(BCRYPT_ALG_HANDLE, PUCHAR, ULONG, ULONG);
int fill_from_os_random(generate_random_call generate, std::span<std::byte> bytes) noexcept;

// The calls that write a standard stream: GetConsoleMode tells a console,
// which takes UTF-16 through WriteConsoleW, from a file or a pipe, which
// take the bytes through WriteFile. `stream` is what GetStdHandle gave.
struct stream_calls {
    BOOL(WINAPI* get_console_mode)(HANDLE, LPDWORD);
    BOOL(WINAPI* write_file)(HANDLE, LPCVOID, DWORD, LPDWORD, LPOVERLAPPED);
    BOOL(WINAPI* write_console)(HANDLE, const VOID*, DWORD, LPDWORD, LPVOID);
};
extern const stream_calls system_stream_calls;
std::optional<write_failure> write_standard_stream(HANDLE stream, const stream_calls& calls,
                                                   std::string_view text) noexcept;

}  // namespace pi::windows
