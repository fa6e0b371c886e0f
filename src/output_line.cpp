#include "output_line.hpp"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <string>

#include "fatal.hpp"

namespace pi {

output_line::output_line(double value) noexcept {
    const auto end =
        std::to_chars(chars_.data(), chars_.data() + chars_.size() - 1, value, std::chars_format::fixed).ptr;
    *end = '\n';
    size_ = static_cast<std::size_t>(end - chars_.data()) + 1;
}

void print_line(const output_line& line) {
    // A reader that has gone is a failed write like any other, reported as
    // such, not a silent end by SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    std::string_view rest = line.text();
    while (!rest.empty()) {
        const ssize_t written = ::write(STDOUT_FILENO, rest.data(), rest.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && errno == EBADF) return;
        if (written < 0) fail("failed printing to stdout: " + os_error_text(errno));
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace pi
