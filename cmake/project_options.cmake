# pi_project_options: the flags of the project's own targets, as one
# INTERFACE target that each of them links (the program's objects pass it on
# to whatever links them). Third-party code built from source beside the
# project, GoogleTest in a cross build, links none of it: its warnings are
# not the project's to fix, and it is no part of the command.
#
#   - C++20, without the compiler's extensions;
#   - warnings: pi_warning_flags, below, and Clang's thread-safety analysis,
#     errors where the configure sets
#     CMake's own CMAKE_COMPILE_WARNING_AS_ERROR (CMakePresets.json's presets
#     do; so does .ci/run for the README's tree), which every target takes
#     but GoogleTest built from source (tests/CMakeLists.txt);
#   - -ffp-contract=off: every square and every sum of the sampling is
#     rounded on its own, whatever the compiler's default; no -ffast-math;
#   - -ffile-prefix-map: source paths relative to the project root;
#   - the hardening of cmake/hardening.cmake;
#   - what the system needs of its builds, with the system's branch of
#     src/os/sources.cmake: on Windows, what the PE header says and the
#     static link; on macOS, no debugging stabs in an optimised build, and on
#     its arm64 frame pointers;
#   - the sanitizers that PI_SANITIZE names, in the sanitizer presets.

# The project's warnings: every project target's, and the test helpers'
# that are built apart, with the build machine's compiler.
set(pi_warning_flags -Wall -Wextra -Wpedantic)

add_library(pi_project_options INTERFACE)

# C++20 as the standard has it, without the compiler's extensions
# (-std=c++20, not gnu++20): each target's CXX_EXTENSIONS takes its default
# from CMAKE_CXX_EXTENSIONS. The test helpers built apart are given the same
# (tests/CMakeLists.txt), and so are the checks that the standard decides
# (cmake/standard_library.cmake).
set(pi_cxx_standard 20)
target_compile_features(pi_project_options INTERFACE cxx_std_${pi_cxx_standard})
set(CMAKE_CXX_EXTENSIONS OFF)

target_compile_options(pi_project_options INTERFACE
  ${pi_warning_flags}
  -ffp-contract=off
  # Failure reports, and debugging information, name source files relative
  # to the project root: where the sources were built leaves no trace in the
  # binaries, so two checkouts in different folders build the same bytes.
  -ffile-prefix-map=${PROJECT_SOURCE_DIR}/=)
# And with Clang its thread-safety analysis: what a mutex guards is touched
# only while it is held (src/mutex.hpp). Other compilers have no such check.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  target_compile_options(pi_project_options INTERFACE -Wthread-safety)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/hardening.cmake)

# The sanitizer builds (the presets asan-ubsan and tsan): every project
# target instrumented, the command's objects and the tests' alike. GCC's
# sanitizer runtimes are shared libraries, so the program's own operator new
# replaces theirs. Clang 14 links its runtimes statically, where their
# operator new clashes with the program's, and its shared ThreadSanitizer
# runtime does not start: the sanitizer builds are GCC's only.
set(PI_SANITIZE "" CACHE STRING "Build every project target under these sanitizers: address,undefined or thread (GCC)")
set_property(CACHE PI_SANITIZE PROPERTY STRINGS "" "address,undefined" "thread")
if(PI_SANITIZE)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    message(FATAL_ERROR "montecarlo-pi: PI_SANITIZE needs GCC, not ${CMAKE_CXX_COMPILER_ID}: Clang 14's "
                        "statically linked sanitizer runtimes clash with the program's own operator new")
  endif()
  if(PI_SANITIZE STREQUAL "address,undefined")
    set(pi_sanitizer_flags -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    # The instrumentation makes GCC 12 see uninitialised reads in libstdc++'s
    # own std::regex code (std::function moved inside its automaton), which
    # the uninstrumented builds do not: that one warning is off here.
    target_compile_options(pi_project_options INTERFACE -Wno-maybe-uninitialized)
  elseif(PI_SANITIZE STREQUAL "thread")
    set(pi_sanitizer_flags -fsanitize=thread)
  else()
    message(FATAL_ERROR "montecarlo-pi: PI_SANITIZE is '${PI_SANITIZE}': it takes address,undefined or thread")
  endif()
  target_compile_options(pi_project_options INTERFACE ${pi_sanitizer_flags})
  target_link_options(pi_project_options INTERFACE ${pi_sanitizer_flags})
endif()
