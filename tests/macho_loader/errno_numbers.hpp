#pragma once
// Errors between the two systems: glibc's errno numbers and macOS's, by the
// names both give them (macos_errno.inc), and macOS's texts for them.

#include <cstddef>
#include <optional>

namespace macho {

// macOS's number for glibc's `error`. An error that macOS has no name for
// stops the run, with the number: never a wrong number passed on.
int to_macos_errno(int error) noexcept;

// glibc's number for macOS's `error`, or nothing where Linux has no name
// for it.
std::optional<int> from_macos_errno(int error) noexcept;

// strerror_r as macOS's Libc answers it (string/FreeBSD/strerror.c), for a
// macOS whose last error number is `last`: the text of `error` as the
// program's tests record macOS's own (tests/whole_program/error_texts.txt),
// else glibc's text for the error of the same name, and 0, or ERANGE
// (macOS's number) where it was cut to fit; "Undefined error: 0" for 0; for
// a number below 0 or past `last`, "Unknown error: N", cut to fit, and
// EINVAL. A number of macOS's alone stops the run: its text is not known
// here.
int macos_error_text(int error, int last, char* buffer, std::size_t size) noexcept;

}  // namespace macho
