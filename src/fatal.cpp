#include "fatal.hpp"

#include <cstdio>
#include <cstdlib>

#include "os/streams.hpp"
#include "os/thread.hpp"

namespace pi {
namespace {

std::string_view thread_name() noexcept { return on_main_thread() ? "main" : "<unnamed>"; }

}  // namespace

void fail(std::string_view message, position at) {
    std::string report;
    report.append("thread '").append(thread_name()).append("' failed at ");
    report.append(at.file).append(":").append(std::to_string(at.line));
    report.append(":").append(std::to_string(at.column)).append(":\n");
    report.append(message).append("\n");
    // The whole report in one write, so that reports from different threads
    // do not interleave line by line.
    write_standard_error(report);
    throw thread_failure{};
}

std::string os_error_text(int code) { return os_error_message(code) + " (os error " + std::to_string(code) + ")"; }

std::string error_result_message(std::string_view error_name) {
    return std::string("a result that had to be a success held an error: ").append(error_name);
}

void end_failed_main() noexcept {
    std::fflush(stdout);
    std::_Exit(101);
}

}  // namespace pi
