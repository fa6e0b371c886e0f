#pragma once
// The process's standard output and standard error, as the operating system
// gives them, and the system's text for its error codes. One implementation
// per family of systems: os/posix/streams.cpp, os/windows/streams.cpp.
// Any thread may call the writes; neither stream is buffered by the program.

#include <optional>
#include <string>
#include <string_view>

#include "os/write_all.hpp"

namespace pi {

// Sets, once, on the main thread and before any other thread exists, how the
// process takes the signals that a write can raise: a reader that has gone
// (SIGPIPE) or a file-size limit reached (SIGXFSZ) then fails that write with
// an error code, as any other failed write, instead of ending the process.
// Every write of the program, reports included, relies on it. Nothing to do
// on Windows, which has no such signals.
void ignore_signals_of_failed_writes() noexcept;

// Hands all of `text` to standard output, in one write where the system
// takes it whole (write_all.hpp). Returns no failure once it is written,
// and also when the process has no valid standard output: the text is then
// dropped. Otherwise the failure says why and how much went out. On a
// Windows console the text is written as the console's own UTF-16.
std::optional<write_failure> write_standard_output(std::string_view text) noexcept;

// Writes `text` to standard error, in the same way; a failed write is
// dropped, there being nowhere left to report it.
void write_standard_error(std::string_view text) noexcept;

// The operating system's message for an error code, one line with no line
// ending, e.g. "No space left on device".
std::string os_error_message(int code);

}  // namespace pi
