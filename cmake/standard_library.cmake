# What the program takes from the C++ standard library that not every
# library of a C++20 compiler has: std::to_chars for double, which writes
# the output line. Asked once at configure, so that a build without it stops
# here, naming what it needs, and not at compile time.
#
# Apple's own libc++ marks it available from macOS 13.3 on: a build for an
# older macOS (CMAKE_OSX_DEPLOYMENT_TARGET, by default the Mac's own) cannot
# have it there. Zig's macOS builds link LLVM's libc++ into the command,
# without the system's availability marks, and run from macOS 11.7.
include(CheckCXXSourceCompiles)

block()
  set(CMAKE_CXX_STANDARD ${pi_cxx_standard})  # the program's (cmake/project_options.cmake)
  check_cxx_source_compiles([[
#include <charconv>
int main() {
    char text[32];
    return std::to_chars(text, text + sizeof text, 0.5).ec == std::errc{} ? 0 : 1;
}
]] pi_has_to_chars_of_double)
endblock()
if(NOT pi_has_to_chars_of_double)
  message(FATAL_ERROR "montecarlo-pi: the C++ library has no std::to_chars for double, which writes the "
    "output line (GCC 11's libstdc++ and LLVM's libc++ 14 have it). Apple's libc++ has it from macOS 13.3 on: "
    "on a Mac, build on macOS 13.3 or later, or with -DCMAKE_OSX_DEPLOYMENT_TARGET=13.3 where Xcode knows "
    "macOS 13.3; on an older macOS, the release's macOS tarball runs from macOS 11.7.")
endif()
