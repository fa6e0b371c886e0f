#include "output_line.hpp"

#include <charconv>
#include <string>

#include "fatal.hpp"
#include "os_streams.hpp"

namespace pi {

output_line::output_line(double value) noexcept {
    const auto end =
        std::to_chars(chars_.data(), chars_.data() + chars_.size() - 1, value, std::chars_format::fixed).ptr;
    *end = '\n';
    size_ = static_cast<std::size_t>(end - chars_.data()) + 1;
}

void print_line(const output_line& line) {
    if (const int error = write_standard_output(line.text()); error != 0)
        fail("failed printing to stdout: " + os_error_text(error));
}

}  // namespace pi
