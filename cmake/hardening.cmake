# Hardening for every target of the project (pi_project_options): the
# command, its tests and its benchmarks, with GCC or Clang, as Debian builds
# its own packages (dpkg-buildflags with DEB_BUILD_MAINT_OPTIONS=hardening=+all):
#
#   - position-independent executables, linked -pie;
#   - -fstack-protector-strong: a canary in every function with a local array
#     or a local whose address is taken;
#   - -fstack-clash-protection: a large stack frame is probed page by page
#     (not on Windows, whose ABI probes such frames already);
#   - -fcf-protection (x86 only): endbr64 landing pads for indirect branches;
#   - -mbranch-protection=standard (64-bit ARM Linux only): return addresses
#     signed (paciasp, checked by autiasp before the return) and bti landing
#     pads for indirect branches, both in the hint space, so that a CPU
#     without pointer authentication or BTI runs them as no-ops. Not on
#     macOS: Apple's arm64 ABI signs return addresses only in arm64e, and
#     the flag there turns every function's compact unwind information into
#     DWARF's, with a return-address state that the system's unwinder, which
#     every failure report passes through, is not known to follow; nor on
#     Windows, whose own code signs with the B key (MSVC's /guard:signret)
#     and whose unwinder is not known to follow Clang 16's A-key frames;
#   - -D_FORTIFY_SOURCE=3 (glibc only, optimised builds only, since it does
#     nothing at -O0): glibc's checked string and memory functions, sizes
#     known at run time included (GCC 12 and Clang 14 with glibc 2.36 give
#     level 3);
#   - -z relro -z now (ELF only): relocations resolved at start, then mapped
#     read-only;
#   - on Windows (PE), --dynamicbase, --high-entropy-va and --nxcompat: ASLR
#     with 64-bit entropy and DEP, which binutils 2.40 sets by default but
#     older linkers do not.
#
# Each flag is taken only where the compiler or linker accepts it, so a cross
# build for another architecture or for Windows (PE, not ELF) takes what its
# target has and configures as before. Nothing here changes the arithmetic:
# the sampling loops compile to the same instructions with and without it.

include(CheckCompilerFlag)
include(CheckCXXSourceCompiles)
include(CheckLinkerFlag)
include(CheckPIESupported)

# Every object goes into an executable, so all are compiled as for one
# (-fPIE: not the -fPIC that CMake would give the object library, which would
# make its thread-local variables go through __tls_get_addr), and linked -pie;
# a target whose property PI_LINK is static-pie (the command, and the tests'
# builds of it, in the tarballs' trees) is linked -static-pie instead, which
# a -pie after it would undo, and one whose PI_LINK is static, -static
# -no-pie: at a fixed address, where the C library has no static-pie start
# file.
check_pie_supported(OUTPUT_VARIABLE pi_pie_message LANGUAGES CXX)
if(CMAKE_CXX_LINK_PIE_SUPPORTED)
  target_compile_options(pi_project_options INTERFACE ${CMAKE_CXX_COMPILE_OPTIONS_PIE})
  set(pi_static_pie $<STREQUAL:$<TARGET_PROPERTY:PI_LINK>,static-pie>)
  set(pi_static_no_pie $<STREQUAL:$<TARGET_PROPERTY:PI_LINK>,static>)
  target_link_options(pi_project_options INTERFACE
    "$<${pi_static_pie}:-static-pie>"
    "$<${pi_static_no_pie}:-static;-no-pie>"
    "$<$<NOT:$<OR:${pi_static_pie},${pi_static_no_pie}>>:${CMAKE_CXX_LINK_OPTIONS_PIE}>")
endif()

# On Windows the stack is probed page by page anyway (the ABI's __chkstk for
# every frame larger than a page), and GCC 12 for mingw-w64 fails with an
# internal error on some frames under -fstack-clash-protection: not there.
set(pi_hardening_flags -fstack-protector-strong -fstack-clash-protection -fcf-protection)
if(pi_family STREQUAL "windows")
  list(REMOVE_ITEM pi_hardening_flags -fstack-clash-protection)
endif()
# 32-bit ARM's GCC takes the flag too, for M-profile cores alone: 64-bit only.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$" AND pi_system STREQUAL "linux")
  list(APPEND pi_hardening_flags -mbranch-protection=standard)
endif()

# Clang takes a flag that it has no implementation of for the target with
# a warning alone, and ignores it (-fstack-clash-protection on 64-bit ARM,
# Clang 16): made an error, that counts as not taken.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(CMAKE_REQUIRED_FLAGS -Werror=unused-command-line-argument)
endif()
foreach(flag ${pi_hardening_flags})
  string(MAKE_C_IDENTIFIER "pi_has${flag}" variable)
  check_compiler_flag(CXX ${flag} ${variable})
  if(${variable})
    target_compile_options(pi_project_options INTERFACE ${flag})
  endif()
endforeach()
unset(CMAKE_REQUIRED_FLAGS)

# mingw-w64 keeps the stack protector's check in libssp, which the compiler
# driver links only when the flag is given at link time too.
if(pi_family STREQUAL "windows" AND pi_has_fstack_protector_strong)
  target_link_options(pi_project_options INTERFACE -fstack-protector-strong)
endif()

# _FORTIFY_SOURCE is glibc's, whatever the system.
check_cxx_source_compiles([[
#include <cstdio>
#ifndef __GLIBC__
#error not glibc
#endif
int main() {}
]] pi_has_glibc)
if(pi_has_glibc)
  # -U first: a compiler that defines it already would warn of a redefinition.
  target_compile_options(pi_project_options INTERFACE "$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=3>")
endif()

# Mach-O and PE have no such flags: Apple's linker refuses them and Zig's
# ignores them.
if(NOT pi_system STREQUAL "macos" AND NOT pi_family STREQUAL "windows")
  check_linker_flag(CXX "LINKER:-z,relro,-z,now" pi_has_relro_now)
endif()
if(pi_has_relro_now)
  target_link_options(pi_project_options INTERFACE "LINKER:-z,relro,-z,now")
endif()

if(pi_family STREQUAL "windows")
  foreach(flag --dynamicbase --high-entropy-va --nxcompat)
    string(MAKE_C_IDENTIFIER "pi_has${flag}" variable)
    check_linker_flag(CXX "LINKER:${flag}" ${variable})
    if(${variable})
      target_link_options(pi_project_options INTERFACE "LINKER:${flag}")
    endif()
  endforeach()
endif()
