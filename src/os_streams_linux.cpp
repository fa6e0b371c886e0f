#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <system_error>

#include "os_streams.hpp"

namespace pi {

int write_standard_output(std::string_view text) noexcept {
    // A reader that has gone is a failed write like any other, reported as
    // such, not a silent end by SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    while (!text.empty()) {
        const ssize_t written = ::write(STDOUT_FILENO, text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && errno == EBADF) return 0;  // no standard output
        if (written < 0) return errno;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

void write_standard_error(std::string_view text) noexcept {
    while (!text.empty()) {
        const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

std::string os_error_message(int code) { return std::system_category().message(code); }

}  // namespace pi
