/*
 * Translates error numbers in both directions by scanning one table of pairs, and answers
 * strerror_r from recorded texts. A miss ends the process in to_macos_errno, while
 * from_macos_errno returns nothing and leaves the choice to its caller. macos_error_text uses
 * both: the second to borrow glibc's text, the first for its own return codes.
 */
#include "errno_numbers.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace macho {
namespace {

struct errno_pair {
    int linux_number;
    int macos_number;
};

// Each name expands through <cerrno> to this system's own number, so the list itself has to spell
// out only the macOS one.
constexpr errno_pair pairs[] = {
#define PI_MACOS_ERRNO(name, number) {name, number},
#include "macos_errno.inc"
#undef PI_MACOS_ERRNO
};

struct recorded_text {
    int linux_number;
    int macos_number;
    std::string_view text;
};

// Generated from the macOS rows of tests/whole_program/error_texts.txt.
constexpr recorded_text recorded[] = {
#include "macos_error_texts.inc"
};

// As strlcpy copies: what fits, and a terminating zero where anything does.
bool copied_whole(std::string_view text, char* buffer, std::size_t size) noexcept {
    if (size == 0) return text.empty();
    // One byte is kept for the zero: "abcd" into 4 bytes copies 3 characters and returns false,
    // which macos_error_text turns into ERANGE.
    const std::size_t copied = text.size() < size ? text.size() : size - 1;
    std::memcpy(buffer, text.data(), copied);
    buffer[copied] = '\0';
    return copied == text.size();
}

}  // namespace

int to_macos_errno(int error) noexcept {
    for (const errno_pair& pair : pairs)
        if (pair.linux_number == error) return pair.macos_number;
    std::fprintf(stderr, "macho-loader: glibc's errno %d (%s) has no name on macOS\n", error, strerrordesc_np(error));
    std::_Exit(125);
}

std::optional<int> from_macos_errno(int error) noexcept {
    for (const errno_pair& pair : pairs)
        if (pair.macos_number == error) return pair.linux_number;
    return std::nullopt;
}

int macos_error_text(int error, int last, char* buffer, std::size_t size) noexcept {
    if (error < 0 || error > last) {
        char unknown[32];
        std::snprintf(unknown, sizeof unknown, "Unknown error: %d", error);
        copied_whole(unknown, buffer, size);
        return to_macos_errno(EINVAL);
    }
    std::string_view text = error == 0 ? "Undefined error: 0" : "";
    for (const recorded_text& row : recorded)
        if (row.macos_number == error) text = row.text;
    // An empty text means that no row matched. strerrordesc_np gives null for a number it does not
    // know, and a string_view must not be built from null, hence the test before the assignment.
    if (const std::optional<int> linux_number = from_macos_errno(error);
        text.empty() && linux_number && strerrordesc_np(*linux_number))
        text = strerrordesc_np(*linux_number);
    if (text.empty()) {
        std::fprintf(stderr, "macho-loader: strerror_r(%d): an error of macOS's alone, whose text it does not know\n",
                     error);
        std::_Exit(125);
    }
    return copied_whole(text, buffer, size) ? 0 : to_macos_errno(ERANGE);
}

}  // namespace macho
