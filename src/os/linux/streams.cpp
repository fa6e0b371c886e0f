/*
 * Writes text straight to descriptors 1 and 2 and hands a failed write back as a value. Both
 * streams go through write_to. The signals have to be ignored before the first write, since the
 * default action of SIGPIPE or SIGXFSZ ends the process before write() can return its error.
 */
#include "os/streams.hpp"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <system_error>

namespace pi {
namespace {

std::optional<write_failure> write_to(int descriptor, std::string_view text) noexcept {
    return write_all(text, [descriptor](std::string_view rest) noexcept {
        const ssize_t written = ::write(descriptor, rest.data(), rest.size());
        // A short write is progress, not an error: 3 bytes accepted of 10 gives taken = 3.
        if (written >= 0) return write_attempt{.taken = static_cast<std::size_t>(written)};
        if (errno == EINTR) return write_attempt{.interrupted = true};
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
    // Descriptor 1 is closed or not open for writing: the caller sees success.
    if (failure && failure->error == EBADF) return std::nullopt;  // no standard output
    return failure;
}

void write_standard_error(std::string_view text) noexcept { static_cast<void>(write_to(STDERR_FILENO, text)); }

std::string os_error_message(int code) { return std::system_category().message(code); }

}  // namespace pi
