/*
 * Formats the number once, at construction, into a buffer inside the object; printing then only
 * hands over those bytes and makes a reported failure fatal.
 */
#include "output_line.hpp"

#include <charconv>
#include <string>

#include "fatal.hpp"
#include "os/streams.hpp"

namespace pi {

output_line::output_line(double value) noexcept {
    // One byte is held back from to_chars, so the line feed fits even at the furthest end it can
    // return.
    const auto end =
        std::to_chars(chars_.data(), chars_.data() + chars_.size() - 1, value, std::chars_format::fixed).ptr;
    *end = '\n';
    size_ = static_cast<std::size_t>(end - chars_.data()) + 1;
}

std::string write_failure_text(const write_failure& failure, std::size_t size) {
    if (failure.error != 0) return os_error_text(failure.error);
    return "the system took " + std::to_string(failure.written) + " of " + std::to_string(size) +
           " bytes and then none, without an error";
}

void print_line(const output_line& line) {
    if (const auto failure = write_standard_output(line.text()))
        fail("failed printing to stdout: " + write_failure_text(*failure, line.text().size()));
}

}  // namespace pi
