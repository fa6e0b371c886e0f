# What the program takes from the C++ standard library that not every
# library of a C++20 compiler has: std::to_chars for double, which writes
# the output line. Asked once at configure, so that a build without it stops
# here, naming what it needs, and not at compile time.
#
# Apple's own libc++ marks it available from macOS 13.3 on: a build for an
# older macOS (CMAKE_OSX_DEPLOYMENT_TARGET, by default the running macOS or
# its SDK's) cannot have it there. Zig's macOS builds link LLVM's libc++
# into the command, without the system's availability marks, and run from
# macOS 11.7.
include(CheckCXXSourceCompiles)

string(CONCAT pi_to_chars_floor "Apple's libc++ has it from macOS 13.3 on: on a Mac, build on macOS 13.3 or "
  "later, or with -DCMAKE_OSX_DEPLOYMENT_TARGET=13.3 where Xcode knows macOS 13.3; on an older macOS, the "
  "release's macOS tarball runs from macOS 11.7.")

# A native Mac build with no deployment target given is built for the
# running macOS or for its SDK's, whichever the compiler's driver takes: both
# are held to 13.3, so that the check below, passed for the one, does not
# let through a command that the other cannot run; a version that cannot be
# read stops it too. The Zig builds cross-compile, for the target they set
# themselves: their configure on Linux, where there is no sw_vers, shows
# that they do not ask.
if(APPLE AND CMAKE_HOST_APPLE AND NOT CMAKE_CROSSCOMPILING AND "${CMAKE_OSX_DEPLOYMENT_TARGET}" STREQUAL ""
    AND "$ENV{MACOSX_DEPLOYMENT_TARGET}" STREQUAL "")
  execute_process(COMMAND sw_vers -productVersion
    OUTPUT_VARIABLE pi_running_macos OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  set(pi_sdk_option "")
  if(CMAKE_OSX_SYSROOT)
    set(pi_sdk_option --sdk ${CMAKE_OSX_SYSROOT})
  endif()
  execute_process(COMMAND xcrun ${pi_sdk_option} --show-sdk-version
    OUTPUT_VARIABLE pi_sdk_macos OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  foreach(version IN ITEMS "${pi_running_macos}" "${pi_sdk_macos}")
    if(NOT version MATCHES "^[0-9]+(\\.[0-9]+)*$" OR version VERSION_LESS 13.3)
      message(FATAL_ERROR "montecarlo-pi: this Mac runs macOS '${pi_running_macos}' (sw_vers -productVersion), its SDK "
        "is '${pi_sdk_macos}' (xcrun --show-sdk-version), and no CMAKE_OSX_DEPLOYMENT_TARGET is given: the compiler "
        "builds for the one or the other, and the output line needs std::to_chars for double. ${pi_to_chars_floor}")
    endif()
  endforeach()
endif()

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
    "output line (GCC 11's libstdc++ and LLVM's libc++ 14 have it). ${pi_to_chars_floor}")
endif()
