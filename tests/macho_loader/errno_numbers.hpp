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

// The text of macOS's `error` as the program's tests record macOS's own
// (tests/whole_program/error_texts.txt), else glibc's text for the error of
// the same name, else macOS's form for an unknown one, "Unknown error: N".
// strerror_r's contract (XSI): 0, or ERANGE (macOS's number) where the text
// did not fit and was cut.
int macos_error_text(int error, char* buffer, std::size_t size) noexcept;

}  // namespace macho
