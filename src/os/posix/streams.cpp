#include "os/streams.hpp"

#include <sys/select.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <system_error>

namespace pi {
namespace {

// Blocks until `descriptor` can take a write, or has an error or no reader
// left, which the next write then reports. Returns 0, or select's own error.
// select(2), not poll(2): macOS's poll does not support devices, a terminal
// among them, and answers at once that the descriptor is invalid, so the
// wait would turn into a spin there. Standard output and error are far
// below FD_SETSIZE.
int wait_until_writable(int descriptor) noexcept {
    for (;;) {
        fd_set watched;
        FD_ZERO(&watched);
        FD_SET(descriptor, &watched);
        if (::select(descriptor + 1, nullptr, &watched, nullptr, nullptr) >= 0) return 0;
        if (errno != EINTR) return errno;
    }
}

// A stream left in non-blocking mode by whoever shares it (a parent that set
// O_NONBLOCK on a pipe, say) refuses a write that would wait with EAGAIN.
// That write has not failed: it waits, as it would on a blocking stream, and
// a reader that goes away meanwhile fails it as it would have there.
std::optional<write_failure> write_to(int descriptor, std::string_view text) noexcept {
    return write_all(text, [descriptor](std::string_view rest) noexcept {
        const ssize_t written = ::write(descriptor, rest.data(), rest.size());
        if (written >= 0) return write_attempt{.taken = static_cast<std::size_t>(written)};
        if (errno == EINTR) return write_attempt{.interrupted = true};
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (const int error = wait_until_writable(descriptor); error != 0) return write_attempt{.error = error};
            return write_attempt{.interrupted = true};  // writable now: tried again
        }
        return write_attempt{.error = errno};
    });
}

void ignore(int signal_number) noexcept {
    struct sigaction ignored = {};
    ignored.sa_handler = SIG_IGN;
    sigemptyset(&ignored.sa_mask);
    sigaction(signal_number, &ignored, nullptr);  // cannot fail for these signals
}

}  // namespace

void ignore_signals_of_failed_writes() noexcept {
    ignore(SIGPIPE);  // a reader that has gone: EPIPE instead
    ignore(SIGXFSZ);  // a file-size limit reached: EFBIG instead
}

std::optional<write_failure> write_standard_output(std::string_view text) noexcept {
    const std::optional<write_failure> failure = write_to(STDOUT_FILENO, text);
    if (failure && failure->error == EBADF) return std::nullopt;  // no standard output
    return failure;
}

void write_standard_error(std::string_view text) noexcept { static_cast<void>(write_to(STDERR_FILENO, text)); }

std::string os_error_message(int code) { return std::system_category().message(code); }

}  // namespace pi
