#include "stand_ins.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "errno_numbers.hpp"
#include "image.hpp"

namespace macho {

const void* stand_in_for(std::string_view name) {
    for (const auto stand_ins : {detail::thread_stand_ins(), detail::unwind_stand_ins(), detail::system_stand_ins()})
        for (const stand_in& known : stand_ins)
            if (known.name == name) return known.address;
    throw load_error("the program imports " + std::string(name) + ", which the loader has no stand-in for");
}

namespace detail {

void cannot(const char* what) noexcept {
    report_stack_use();  // first, before fprintf uses this thread's stack
    std::fprintf(stderr, "macho-loader: cannot run as macOS would: %s\n", what);
    std::_Exit(125);
}

int* macos_errno() noexcept {
    // Each thread has its own, so the address is good only until that thread ends.
    thread_local int error = 0;
    return &error;
}

void pass_errno() noexcept {
    // A host errno of 0 leaves the program's earlier error in place.
    if (errno != 0) *macos_errno() = to_macos_errno(errno);
}

}  // namespace detail
}  // namespace macho
