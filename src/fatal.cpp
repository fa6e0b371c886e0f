#include "fatal.hpp"

#include <cstdio>
#include <cstdlib>

#include "os/memory.hpp"
#include "os/streams.hpp"
#include "os/thread.hpp"

namespace pi {
namespace {

std::string_view thread_name() noexcept { return on_main_thread() ? "main" : "<unnamed>"; }

// The whole report in one write, so that reports from different threads do
// not interleave line by line.
void report(std::string_view message, position at) {
    std::string text;
    text.append("thread '").append(thread_name()).append("' failed at ");
    text.append(at.file).append(":").append(std::to_string(at.line));
    text.append(":").append(std::to_string(at.column)).append(":\n");
    text.append(message).append("\n");
    write_standard_error(text);
}

}  // namespace

void fail(std::string_view message, position at) {
    report(message, at);
    throw thread_failure{};
}

void broken_invariant(std::string_view what, position at) noexcept {
    report(std::string("broken invariant: ").append(what), at);
    end_process_at_once();
}

std::string os_error_text(int code) { return os_error_message(code) + " (os error " + std::to_string(code) + ")"; }

std::string error_result_message(std::string_view error_name) {
    return std::string("a result that had to be a success held an error: ").append(error_name);
}

void end_failed_main() noexcept {
    // A failed main thread writes what stdout's buffer holds before the end
    // (FatalReportDeathTest.MainThreadFailureFlushesStdoutAndExits101), and
    // _Exit, which ends the process without waiting for the workers, skips
    // stdio's flush at exit.
    std::fflush(stdout);
    std::_Exit(101);
}

}  // namespace pi
