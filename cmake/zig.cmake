# Cross build with Zig's Clang (`zig c++`), for the target that
# PI_ZIG_TARGET names as Zig does (the presets set it):
#
#     tools/fetch-zig
#     cmake -B build-musl --toolchain cmake/zig.cmake -DPI_ZIG_TARGET=x86_64-linux-musl
#
#   x86_64-linux-musl, aarch64-linux-musl   Linux with musl, linked statically
#   x86_64-macos, aarch64-macos             macOS, against Zig's copy of the
#                                           system's headers and link stubs
#   aarch64-windows-gnu                     Windows on 64-bit ARM, against
#                                           Zig's mingw-w64, linked statically
#
# Zig brings its own C library (musl; on macOS, libSystem's stubs; on
# Windows, mingw-w64's over the system's msvcrt.dll), headers and libc++,
# which it links into every program: a musl build needs nothing of this
# machine's, a macOS build only libSystem, a Windows build only the
# system's own DLLs. tools/fetch-zig puts the toolchain, pinned by version
# and hash, in ${XDG_CACHE_HOME:-$HOME/.cache}/montecarlo-pi/zig-<version>,
# and the compilers' wrappers in its bin/; PI_ZIG_DIR names another such
# folder.
#
# A musl build for this machine's own CPU runs here as it is, every test
# with it (PI_TARGET_RUNS_HERE); for 64-bit ARM, its tests run under
# qemu-aarch64, which needs no library path since nothing is linked
# dynamically. A macOS build runs nowhere here: it is built and checked
# (tools/check-macos). GoogleTest is built from the sources of Debian's
# googletest package, since the installed libraries are glibc's.
# The pin, which tools/fetch-zig reads too: the version and the targets.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/../tools/zig.pin pi_zig_pin REGEX "^(version|targets)=")
foreach(line IN LISTS pi_zig_pin)
  string(REGEX REPLACE "^([a-z]+)=(.*)$" "\\1" key "${line}")
  string(REGEX REPLACE "^([a-z]+)=(.*)$" "\\2" value "${line}")
  separate_arguments(pi_zig_${key} UNIX_COMMAND "${value}")
endforeach()
if(NOT pi_zig_version OR NOT pi_zig_targets)
  message(FATAL_ERROR "zig.cmake: tools/zig.pin gives no version or no targets")
endif()
if(NOT PI_ZIG_TARGET IN_LIST pi_zig_targets)
  message(FATAL_ERROR "zig.cmake: PI_ZIG_TARGET is '${PI_ZIG_TARGET}', not one of ${pi_zig_targets}")
endif()
if(NOT PI_ZIG_DIR)
  # XDG_CACHE_HOME read only where it is set, as tools/fetch-zig reads it.
  set(pi_cache_home "$ENV{HOME}/.cache")
  if(DEFINED ENV{XDG_CACHE_HOME})
    set(pi_cache_home "$ENV{XDG_CACHE_HOME}")
    if(pi_cache_home STREQUAL "")
      set(pi_cache_home "$ENV{HOME}/.cache")
    endif()
  endif()
  set(PI_ZIG_DIR ${pi_cache_home}/montecarlo-pi/zig-${pi_zig_version})
endif()
if(NOT EXISTS ${PI_ZIG_DIR}/fetched)
  message(FATAL_ERROR "zig.cmake: no Zig ${pi_zig_version} in ${PI_ZIG_DIR}: run tools/fetch-zig first")
endif()
# The checks that CMake compiles while configuring read this file again, in a
# project of their own: they need the target and the folder too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PI_ZIG_TARGET PI_ZIG_DIR)

string(REGEX MATCH "^[a-z0-9_]+" pi_zig_processor ${PI_ZIG_TARGET})
if(PI_ZIG_TARGET MATCHES "-macos$")
  set(CMAKE_SYSTEM_NAME Darwin)
  # As a Mac names its CPUs (uname -m).
  string(REPLACE aarch64 arm64 pi_zig_processor ${pi_zig_processor})
  # CMake learns a compiler's pointer size by a link that asks Apple's
  # linker to talk (-Wl,-v), which Zig's refuses: it is given here.
  set(CMAKE_SIZEOF_VOID_P 8)
  # CMake wants Apple's tool to rewrite a Mach-O file's library paths at
  # install, though nothing here links a shared library; LLVM's does it,
  # which Debian names by its version: 14 on Debian 12, 19 on Debian 13.
  find_program(CMAKE_INSTALL_NAME_TOOL
    NAMES llvm-install-name-tool llvm-install-name-tool-14 llvm-install-name-tool-19 REQUIRED)
elseif(PI_ZIG_TARGET MATCHES "-windows-gnu$")
  set(CMAKE_SYSTEM_NAME Windows)
  # As Windows names its CPUs (PROCESSOR_ARCHITECTURE), and as the x64
  # build's toolchain does (AMD64).
  string(REPLACE aarch64 ARM64 pi_zig_processor ${pi_zig_processor})
else()
  set(CMAKE_SYSTEM_NAME Linux)
endif()
set(CMAKE_SYSTEM_PROCESSOR ${pi_zig_processor})
set(CMAKE_C_COMPILER ${PI_ZIG_DIR}/bin/${PI_ZIG_TARGET}-cc)
set(CMAKE_CXX_COMPILER ${PI_ZIG_DIR}/bin/${PI_ZIG_TARGET}-c++)
set(CMAKE_AR ${PI_ZIG_DIR}/bin/ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${PI_ZIG_DIR}/bin/ranlib CACHE FILEPATH "")
# Zig's driver gives debugging information unless told not to, and on macOS
# the linker then writes each object's path into the command: only where
# the build type asks for it (-g, which comes after this).
set(CMAKE_C_FLAGS_INIT -g0)
set(CMAKE_CXX_FLAGS_INIT -g0)
# Zig's driver takes -O3 as its ReleaseFast, which it hands on to Clang as
# -O2: the Release build's -O3 reaches Clang by -Xclang. At -O2 neither
# Zig's Clang 16 nor Clang 14 unrolls a sampling round's vectors, which then
# go through the stack, and the avx512 and avx2 paths take 10 to 16 % longer
# (docs/performance.md, "Zig's builds").
set(CMAKE_C_FLAGS_RELEASE_INIT "-Xclang -O3")
set(CMAKE_CXX_FLAGS_RELEASE_INIT "-Xclang -O3")
# Nothing of this machine's libraries or headers is the target's.
set(CMAKE_FIND_ROOT_PATH ${PI_ZIG_DIR}/zig/lib)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

if(PI_ZIG_TARGET STREQUAL "${CMAKE_HOST_SYSTEM_PROCESSOR}-linux-musl")
  set(PI_TARGET_RUNS_HERE ON CACHE BOOL "The target's programs run on this machine as they are")
elseif(PI_ZIG_TARGET MATCHES "-linux-musl$")
  # Cached, so that tools/check-other-cpus reads it from the build tree.
  set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${pi_zig_processor} CACHE STRING "How a test of the target runs here")
elseif(PI_ZIG_TARGET STREQUAL "aarch64-windows-gnu")
  include(${CMAKE_CURRENT_LIST_DIR}/wine-arm64.cmake)  # Wine for 64-bit ARM, under qemu-aarch64
endif()
set(PI_GOOGLETEST_SOURCES /usr/src/googletest CACHE PATH "GoogleTest sources to build for the target")
