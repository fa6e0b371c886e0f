#pragma once
// write_all: hands a whole text to a stream that may take it in parts.
//
// Each system's write call is wrapped as `attempt(rest)`, one try at writing
// `rest`, which says how it went as a write_attempt:
//
//   taken > 0        that many characters went out; the rest is tried next
//   interrupted      nothing went out, for a cause that has passed: a signal
//                    came first, or a stream that would have had to wait
//                    has become writable; tried again
//   error != 0       the system refused, with its own error code
//   none of these    the stream took nothing and gave no error
//
// write_all() ends in one of three ways: everything is out (no failure); the
// system refused (`error` is its code); or an attempt took nothing without an
// error, which no retry can be expected to change (`error` is 0). Either
// failure says how much of the text had gone out before it. It never spins:
// every pass either makes progress, ends, or follows an interruption, and an
// attempt that must wait for its stream blocks in it before it says so.

#include <cstddef>
#include <optional>
#include <string_view>

namespace pi {

struct write_attempt {
    std::size_t taken = 0;
    int error = 0;
    bool interrupted = false;
};

struct write_failure {
    int error;            // the system's code, or 0 for an attempt that took nothing
    std::size_t written;  // characters of the text that went out before it
};

template <class Char, class Attempt>
std::optional<write_failure> write_all(std::basic_string_view<Char> text, Attempt attempt) noexcept {
    std::size_t written = 0;
    while (written < text.size()) {
        const write_attempt tried = attempt(text.substr(written));
        if (tried.interrupted) continue;
        if (tried.error != 0) return write_failure{.error = tried.error, .written = written};
        if (tried.taken == 0) return write_failure{.error = 0, .written = written};
        // A call never reports more than it was given; if one did, the text is out.
        written += tried.taken < text.size() - written ? tried.taken : text.size() - written;
    }
    return std::nullopt;
}

}  // namespace pi
