#pragma once
// The process's standard output and standard error, as the operating system
// gives them, and the system's text for its error codes. One implementation
// per operating system: os_streams_linux.cpp, os_streams_windows.cpp.
// Any thread may call these; neither stream is buffered by the program.

#include <string>
#include <string_view>

namespace pi {

// Hands all of `text` to standard output, in one write where the system
// takes it whole. Returns 0 once it is written, and also when the process
// has no valid standard output: the text is then dropped. Otherwise returns
// the operating system's error code, with the text written in part or not
// at all. A reader that has gone is such an error, never a signal.
int write_standard_output(std::string_view text) noexcept;

// Writes `text` to standard error, in one write where the system allows; a
// failed write is dropped, there being nowhere left to report it.
void write_standard_error(std::string_view text) noexcept;

// The operating system's message for an error code, one line with no line
// ending, e.g. "No space left on device".
std::string os_error_message(int code);

}  // namespace pi
