#pragma once
// The output line: one number and a line feed on standard output.
//
// The number is the shortest decimal text that reads back as the same double,
// in positional notation: never an exponent, no trailing zeros in the
// fraction, no decimal point for a whole number ("4"), "0." and leading zeros
// for a value below 1, "0" for zero.
//
// print_line() hands the whole line to the operating system in one write
// before it returns (os/streams.hpp). With no valid standard output (EBADF on
// a Unix: closed, or open for reading only; no handle, or an invalid one, on
// Windows) the line is dropped and that counts as done. Any other error, a
// reader that has gone among them, fails the calling thread with "failed
// printing to stdout: <the system's error>"; so does a write that the system
// takes none of without an error, with a text saying so.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "os/write_all.hpp"

namespace pi {

class output_line {
public:
    explicit output_line(double value) noexcept;
    std::string_view text() const noexcept { return {chars_.data(), size_}; }

private:
    // Room for any finite double in positional form (DBL_MAX has 309 digits,
    // the smallest subnormal 323 zeros after the point), plus the line feed.
    std::array<char, 352> chars_;
    std::size_t size_;
};

void print_line(const output_line& line);

// What went wrong in a write of `size` bytes that failed: the system's error,
// or, for a write that took nothing without one, how far it got.
std::string write_failure_text(const write_failure& failure, std::size_t size);

}  // namespace pi
