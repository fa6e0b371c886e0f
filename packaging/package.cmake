# Installing the command, and its Debian package.
#
# `cmake --install <build> --prefix <dir>` puts the command in bin/, its
# manual page in share/man/man1/, and the licence, the README, the package's
# copyright file and its changelog in share/doc/montecarlo-pi/. Nothing else is
# installed: no tests, no benchmarks, no tools. `cpack -G DEB` in the build
# folder makes the package of the same files under /usr.

include(GNUInstallDirs)

# What every package shares: its name and version, stripped binaries, modes
# that do not follow the packager's umask, the release's date
# (packaging/source-date.cmake: the newest changelog entry dates the manual
# page and every member of a package), and a checksum file beside it.
file(STRINGS packaging/changelog pi_changelog_head LIMIT_COUNT 1)
if(NOT pi_changelog_head MATCHES "^montecarlo-pi \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog starts with '${pi_changelog_head}': "
                      "its newest entry must be for version ${PROJECT_VERSION}, the project's")
endif()
include(packaging/source-date.cmake)

set(CPACK_PACKAGE_NAME montecarlo-pi)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The montecarlo-pi developers")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# Beside each package, <package>.sha256: "<hash>  <file name>", as
# `sha256sum -c` reads it in the package's folder.
set(CPACK_PACKAGE_CHECKSUM SHA256)

# cpack builds what it ships and nothing else: not every target, tests and
# benchmarks included, which is what installing after the ALL target would
# mean. It builds with as many jobs as CMake's own CMAKE_BUILD_PARALLEL_LEVEL
# says, in cpack's environment (tools/release sets it to the cores it has),
# and one at a time without it under make.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_INSTALL_COMMANDS "${CMAKE_COMMAND} --build ${PROJECT_BINARY_DIR} --target montecarlo-pi")

# On Windows: montecarlo-pi.exe, the licence and a README for those who
# downloaded it side by side, both as text files with CR LF line ends, and
# `cpack -G ZIP` makes montecarlo-pi-<version>-win64.zip of them.
if(pi_family STREQUAL "windows")
  install(TARGETS montecarlo-pi RUNTIME DESTINATION .)
  configure_file(packaging/README-windows.txt README.txt @ONLY NEWLINE_STYLE CRLF)
  configure_file(LICENSE LICENSE.txt @ONLY NEWLINE_STYLE CRLF)  # LICENSE has no @ in it
  install(FILES ${PROJECT_BINARY_DIR}/README.txt ${PROJECT_BINARY_DIR}/LICENSE.txt DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  include(CPack)
  return()
endif()

# The manual page, dated by the changelog, with the project's version and
# the lines that are the system's own: the random source that seeds the
# workers (src/os/<system>/random.cpp), what refuses a thread and the text
# that gives (as tests/whole_program/program_test.sh expects it), and how to
# keep a run to some of the cores.
if(pi_system STREQUAL "linux")
  set(PI_MAN_RANDOM getrandom)
  set(PI_MAN_THREADS_REFUSED [[most often at a limit: the
user's processes and threads
.RB ( "ulimit \-u" ),
or the address space, from which each thread's stack is taken
.RB ( "ulimit \-v" );
on Linux either gives
.IR "Resource temporarily unavailable (os error 11)" .]])
  set(PI_MAN_CORES [[Run it on two cores only:
.IP
.nf
$ taskset \-c 0,1 montecarlo\-pi
.fi]])
  set(PI_MAN_SEE_ALSO ".BR ${PI_MAN_RANDOM} (2),\n.BR taskset (1),")
elseif(pi_system STREQUAL "macos")
  set(PI_MAN_RANDOM getentropy)
  set(PI_MAN_THREADS_REFUSED [[for want of what a thread
needs, or at the limit of threads a process may have; macOS gives
.IR "Resource temporarily unavailable (os error 35)" .]])
  set(PI_MAN_CORES [[macOS has no command that keeps a process to the cores
one chooses: a run takes those that the system gives it.]])
  set(PI_MAN_SEE_ALSO ".BR ${PI_MAN_RANDOM} (2),")
else()
  message(FATAL_ERROR "packaging/package.cmake: the manual page has no lines for ${pi_system}")
endif()
# And the lines of a CPU's own report, each the end of a line of the page,
# empty for the others: a 32-bit x86 command ends before it starts on a
# processor without SSE2 (src/os/i386/require_sse2.cpp, which
# src/os/sources.cmake takes for the same processors).
set(PI_MAN_CPU_FAILURE "")
set(PI_MAN_CPU_REPORT "")
if(pi_system STREQUAL "linux" AND CMAKE_SYSTEM_PROCESSOR MATCHES "^i[3-6]86$")
  set(PI_MAN_CPU_FAILURE [[;
or the processor lacks SSE2, which the command checks before it starts]])
  set(PI_MAN_CPU_REPORT [[

.TP
.B this processor lacks SSE2, which this build of montecarlo-pi needs
The processor is a 32\-bit x86 one without SSE2 (a Pentium III or an
Athlon XP, say), whose instructions the command's own code is built with.
The check comes before any of that code runs: nothing else is written, and
no worker starts.]])
endif()
configure_file(packaging/montecarlo-pi.1 montecarlo-pi.1 @ONLY)

# A tarball, montecarlo-pi-<version>-<system>-<cpu>.tar.gz: the command, its
# manual page, the system's README (packaging/README-<system>.txt) and the
# licence, side by side in its one folder.
macro(pi_tarball system cpu)
  set(CPACK_PACKAGE_FILE_NAME montecarlo-pi-${PROJECT_VERSION}-${system}-${cpu})
  configure_file(packaging/README-${system}.txt README @ONLY)
  install(TARGETS montecarlo-pi RUNTIME DESTINATION .)
  install(FILES ${PROJECT_BINARY_DIR}/montecarlo-pi.1 ${PROJECT_BINARY_DIR}/README LICENSE DESTINATION .)
  set(CPACK_GENERATOR TGZ)
  include(CPack)
endmacro()

# The Linux tarball's README (packaging/README-linux.txt): the oldest kernel
# its command runs on (getrandom(2), from 3.17; riscv64's glibc asks for
# 4.15) and which CPUs its name covers, and how `uname -m` names them.
macro(pi_linux_tarball_readme cpu)
  set(PI_TARBALL_KERNEL 3.17)
  if("${cpu}" MATCHES "^(x86_64|arm64)$")
    set(PI_TARBALL_CPU [[(x86_64: any 64-bit Intel or AMD processor; arm64: any 64-bit ARM
processor, Raspberry Pi 3 and later with a 64-bit system among them).
`uname -m` names this machine's CPU: x86_64, or aarch64 for arm64.]])
  elseif("${cpu}" STREQUAL "armhf")
    set(PI_TARBALL_CPU [[(armhf: a 32-bit ARM processor of ARMv7 or later, Raspberry Pi 2 and
later with a 32-bit system among them, or a 64-bit ARM processor running a
32-bit system). `uname -m` names this machine's CPU: armv7l, or armv8l on
a 64-bit ARM processor.]])
  elseif("${cpu}" STREQUAL "i686")
    set(PI_TARBALL_CPU [[(i686: a 32-bit x86 processor with SSE2, Pentium 4 and later).
`uname -m` names this machine's CPU: i686.]])
  elseif("${cpu}" STREQUAL "riscv64")
    set(PI_TARBALL_KERNEL 4.15)
    set(PI_TARBALL_CPU [[(riscv64: a 64-bit RISC-V processor with the RV64GC
extensions). `uname -m` names this machine's CPU: riscv64.]])
  elseif("${cpu}" STREQUAL "s390x")
    set(PI_TARBALL_CPU [[(s390x: a 64-bit IBM Z or LinuxONE machine). `uname -m` names
this machine's CPU: s390x.]])
  endif()
endmacro()

# The portable Linux build (PI_STATIC_PIE, which links the command
# -static-pie, or PI_STATIC_NO_PIE, -static): `cpack -G TGZ` makes its
# tarball. The CPU is named as `uname -m` names it (x86_64, i686, riscv64,
# s390x), but for the two ARMs, whose `uname -m` differs from one system to
# the next (aarch64 or arm64; armv7l or armv8l): those as Debian and most
# downloads name them, arm64 and armhf. The README's download table maps
# each `uname -m` to its file.
if(PI_STATIC_PIE OR PI_STATIC_NO_PIE)
  set(pi_cpu ${CMAKE_SYSTEM_PROCESSOR})
  if(pi_cpu MATCHES "^(aarch64|arm64)$")
    set(pi_cpu arm64)
  elseif(pi_cpu STREQUAL "arm" AND CMAKE_LIBRARY_ARCHITECTURE STREQUAL "arm-linux-gnueabihf")
    set(pi_cpu armhf)
  elseif(NOT pi_cpu MATCHES "^(x86_64|i686|riscv64|s390x)$")
    message(FATAL_ERROR "packaging: no tarball name for the processor ${pi_cpu}")
  endif()
  pi_linux_tarball_readme(${pi_cpu})
  pi_tarball(linux ${pi_cpu})
  return()
endif()

# The macOS tarball's presets (PI_MACOS_TARBALL): `cpack -G TGZ` makes its
# tarball, the CPU arm64 or x86_64, as `uname -m` names a Mac's. The command
# goes in as linked, without debugging stabs (cmake/project_options.cmake)
# but not stripped: CMake strips a Mach-O file with Apple's options (-u -r),
# which LLVM's strip, the one here, does not take. Without the option, a
# Mac's install is laid out as on Linux, below; the tarballs are its only
# packages.
if(pi_system STREQUAL "macos")
  option(PI_MACOS_TARBALL "Install the command as the macOS tarball holds it" OFF)
  if(PI_MACOS_TARBALL)
    set(CPACK_STRIP_FILES OFF)
    pi_tarball(macos ${CMAKE_SYSTEM_PROCESSOR})
    return()
  endif()
endif()

install(TARGETS montecarlo-pi RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The manual page and the changelog are installed gzipped, without a time
# stamp (gzip -n), so that the same sources make the same package.
add_custom_command(
  OUTPUT montecarlo-pi.1.gz changelog.gz
  COMMAND gzip -9 -n -c montecarlo-pi.1 > montecarlo-pi.1.gz
  COMMAND gzip -9 -n -c ${PROJECT_SOURCE_DIR}/packaging/changelog > changelog.gz
  DEPENDS ${PROJECT_BINARY_DIR}/montecarlo-pi.1 ${PROJECT_SOURCE_DIR}/packaging/changelog
  COMMENT "Compressing the manual page and the changelog")
add_custom_target(compressed_docs ALL DEPENDS montecarlo-pi.1.gz changelog.gz)
# Building the command builds everything that is installed with it, so that
# `cmake --install` works after `--target montecarlo-pi`.
add_dependencies(montecarlo-pi compressed_docs)

install(FILES ${PROJECT_BINARY_DIR}/montecarlo-pi.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES LICENSE README.md packaging/copyright ${PROJECT_BINARY_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The rest is the Debian package's, made of a build by Debian's own
# compilers: this machine's, or a Debian cross compiler's
# (cmake/debian-cross.cmake, which sets PI_CROSS_TRIPLE). A Mac has no use
# for it, and no other cross build makes one: a Zig tree's command
# (cmake/zig.cmake) is linked with musl, not with the libraries of any
# Debian architecture, so `cpack` finds nothing to make there, as on a Mac.
if(pi_system STREQUAL "macos" OR (CMAKE_CROSSCOMPILING AND NOT PI_CROSS_TRIPLE))
  return()
endif()

set(PI_PACKAGE_MAINTAINER "The montecarlo-pi developers <maintainers@users.noreply.c-seed-e229fdae.example>"
    CACHE STRING "The Debian package's Maintainer field")

set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "estimate pi by Monte Carlo sampling on up to sixteen cores")
set(CPACK_PACKAGE_DESCRIPTION
    "montecarlo-pi starts sixteen worker threads that each draw 9,999,999,999
random points in the unit square and count those in the quarter disc, then
prints 4 x hits / points as the shortest decimal that reads back as the same
double. A run keeps up to sixteen cores busy for a while: it serves as a CPU
workout.
.
The sampling loop uses the widest vector instructions the processor has
(AVX-512, AVX2 or SSE2 on x86-64; NEON, with SHA3 where present, on 64-bit
ARM) and counts exactly as a plain scalar loop would. The program takes no
options and reads no input.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PI_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # Depends from dpkg-shlibdeps
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # name_version_architecture.deb, the architecture from dpkg
# The Debian architecture of a GNU triple, as Debian itself maps one
# (aarch64-linux-gnu is arm64, arm-linux-gnueabihf armhf, i686-linux-gnu
# i386): dpkg-architecture's, from dpkg-dev, forced (-f) so that a
# DEB_HOST_ARCH in the environment does not answer for the triple.
function(pi_debian_architecture out triple)
  find_program(PI_DPKG_ARCHITECTURE dpkg-architecture)
  if(NOT PI_DPKG_ARCHITECTURE)
    message(FATAL_ERROR "packaging: dpkg-architecture is missing (apt-get install dpkg-dev): it names the "
                        "Debian architecture of this cross build's package, for the triple ${triple}")
  endif()
  execute_process(
    COMMAND ${PI_DPKG_ARCHITECTURE} -f -t ${triple} -qDEB_HOST_ARCH
    RESULT_VARIABLE status OUTPUT_VARIABLE architecture ERROR_VARIABLE error OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT status EQUAL 0 OR NOT architecture MATCHES "^[a-z0-9][a-z0-9-]*$")
    message(FATAL_ERROR "packaging: `dpkg-architecture -t ${triple} -qDEB_HOST_ARCH` names no Debian "
                        "architecture (exit ${status}): ${architecture}${error}")
  endif()
  set(${out} ${architecture} PARENT_SCOPE)
endfunction()

# A cross build's package is for the target's architecture, not dpkg's, and
# dpkg-shlibdeps finds the target's libraries, and the packages that own
# them, where multiarch puts them (/usr/lib/aarch64-linux-gnu for arm64, from
# libc6:arm64 and the rest), when DEB_HOST_ARCH names the target: the
# Depends field is then the target's own packages (libc6, not the cross
# compiler's libc6-arm64-cross). cpack-cross.cmake sets it for cpack.
if(CMAKE_CROSSCOMPILING)
  pi_debian_architecture(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${PI_CROSS_TRIPLE})
  file(CONFIGURE OUTPUT cpack-cross.cmake @ONLY CONTENT [[
# Made by packaging/package.cmake: read by cpack before each generator.
include(@CPACK_PROJECT_CONFIG_FILE@)
set(ENV{DEB_HOST_ARCH} @CPACK_DEBIAN_PACKAGE_ARCHITECTURE@)
]])
  set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/cpack-cross.cmake)
endif()
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

# The same bytes from the same sources: the date (above), and the .deb's own
# members' modes whatever the umask.
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/deb-member-modes.cmake)

include(CPack)
