#pragma once
// The fatal-error report, and the checks that raise it.
//
// A failure is fatal to the thread it happens in. fail() writes the report to
// standard error at once, as two lines:
//
//     thread 'main' failed at src/main.cpp:44:48:
//     a result that had to be a success held an error: receive_error
//
// The thread is named 'main' on the process's main thread and '<unnamed>' on
// every other thread. fail() then throws thread_failure, which leaves the
// thread's scopes one by one, each releasing what it owns, up to the top of the
// thread:
//   - run_as_worker() ends the thread there; the process goes on.
//   - run_as_main() writes what stdout still holds and ends the process with
//     exit status 101 at once, without waiting for any other thread.
// thread_failure carries nothing: the report is already out, and nothing
// catches the failure between its check and the top of its thread.
//
// Checks name their caller's place in the report (see position.hpp); failures
// that the platform raises name the platform's own place.
//
// A broken invariant is no failure of the thread but of the program: its
// report's second line is "broken invariant: <what>", and the process ends
// at once (check_invariant below).

#include <concepts>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "position.hpp"

namespace pi {

struct thread_failure {};

// Writes the report for the calling thread and throws thread_failure.
[[noreturn]] void fail(std::string_view message, position at = {});

// The operating system's text for an error code: "<message> (os error <code>)".
std::string os_error_text(int code);

// The message for a result that held an error where a value was required.
std::string error_result_message(std::string_view error_name);

// An error that a result can hold: its `name` is what a report shows of it.
template <class Error>
concept named_error = requires {
    { Error::name } -> std::convertible_to<std::string_view>;
};

// The value of a result that must be a success; fails with the error's
// `name` otherwise.
template <class Value, named_error Error>
Value must(std::variant<Value, Error> result, position at = {}) {
    if (std::holds_alternative<Error>(result)) fail(error_result_message(Error::name), at);
    return std::get<Value>(std::move(result));
}

// Writes the report of a broken invariant for the calling thread, then ends
// the process at once through the system's fail-fast service
// (os/memory.hpp): no scope is unwound over the broken state.
[[noreturn]] void broken_invariant(std::string_view what, position at = {}) noexcept;

// A condition that holds in every run unless the program itself is wrong;
// checked in every build, whatever NDEBUG, and so only where a check costs
// nothing beside the work around it (never in the sampling loop).
inline void check_invariant(bool holds, std::string_view what, position at = {}) noexcept {
    if (!holds) [[unlikely]]
        broken_invariant(what, at);
}

// The end of a failed main thread: writes what stdout still buffers, then
// ends the process with exit status 101 at once, running no exit handler and
// waiting for no other thread.
[[noreturn]] void end_failed_main() noexcept;

// The top of the main thread: 0 when body returns, else the process ends with 101.
// Nothing but thread_failure leaves a body: allocation failures abort, and no
// other error is thrown. Anything else would be a broken invariant, which
// noexcept turns into std::terminate.
template <std::invocable Body>
int run_as_main(Body&& body) noexcept {  // NOLINT(bugprone-exception-escape): see above
    try {
        std::forward<Body>(body)();
        return 0;
    } catch (const thread_failure&) {
        end_failed_main();
    }
}

// The top of a worker thread: a failure ends the thread, already reported.
template <std::invocable Body>
void run_as_worker(Body&& body) noexcept {
    try {
        std::forward<Body>(body)();
    } catch (const thread_failure&) {
    }
}

}  // namespace pi
