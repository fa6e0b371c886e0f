#include "fatal.hpp"

#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace pi {
namespace {

// The main thread is the one whose thread id is the process id.
std::string_view thread_name() noexcept { return gettid() == getpid() ? "main" : "<unnamed>"; }

// One write where the system allows, so that reports from different threads
// do not interleave line by line.
void write_stderr(std::string_view text) noexcept {
    while (!text.empty()) {
        ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;  // nowhere left to report to
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace

void fail(std::string_view message, position at) {
    std::string report;
    report.append("thread '").append(thread_name()).append("' failed at ");
    report.append(at.file).append(":").append(std::to_string(at.line));
    report.append(":").append(std::to_string(at.column)).append(":\n");
    report.append(message).append("\n");
    write_stderr(report);
    throw thread_failure{};
}

std::string os_error_text(int code) {
    return std::system_category().message(code) + " (os error " + std::to_string(code) + ")";
}

std::string error_result_message(std::string_view error_name) {
    return std::string("a result that had to be a success held an error: ").append(error_name);
}

void end_failed_main() noexcept {
    std::fflush(stdout);
    std::_Exit(101);
}

}  // namespace pi
