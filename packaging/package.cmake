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
include(packaging/downloads.cmake)

# The release's row of the download for this build's processor
# (packaging/downloads.txt): a Linux build's is the tarball's of its CPU,
# whose CPU facts its package shares; a Windows build's, its zip's, x64's
# named win64 (as CPack would name any 64-bit Windows package). A build of a
# CPU that the release has no download for has no row.
if(pi_system STREQUAL "windows" AND pi_cpu STREQUAL "arm64")
  set(pi_cpu_download montecarlo-pi-${PROJECT_VERSION}-win-arm64.zip)
elseif(pi_system STREQUAL "windows")
  set(pi_cpu_download montecarlo-pi-${PROJECT_VERSION}-win64.zip)
else()
  set(pi_cpu_download montecarlo-pi-${PROJECT_VERSION}-${pi_system}-${pi_cpu}.tar.gz)
endif()
pi_download(pi_row ${pi_cpu_download})

# The row's sampling paths in words, for the manual page (roff) and the
# package's Description (plain text).
set(pi_path_words_avx512 "AVX-512")
set(pi_path_words_avx2 "AVX2")
set(pi_path_words_sse2 "SSE2")
set(pi_path_words_neon_sha3 "NEON with the SHA3 instructions")
set(pi_path_words_neon "NEON")
set(pi_path_words_vector128 "the compiler's generic 128-bit vectors")
function(pi_path_words out paths)
  string(REPLACE " " ";" paths "${paths}")
  set(words "")
  foreach(path IN LISTS paths)
    if(NOT DEFINED pi_path_words_${path})
      message(FATAL_ERROR "packaging/downloads.txt: no words for the sampling path '${path}'")
    endif()
    list(APPEND words "${pi_path_words_${path}}")
  endforeach()
  list(JOIN words ", " words)
  set(${out} "${words}" PARENT_SCOPE)
endfunction()
# pi_wrap(<out> <text>): the text's words in lines of at most 79 characters.
function(pi_wrap out text)
  string(REGEX MATCHALL "[^ ]+" words "${text}")
  set(wrapped "")
  set(line "")
  foreach(word IN LISTS words)
    string(LENGTH "${line} ${word}" length)
    if(line STREQUAL "")
      set(line "${word}")
    elseif(length GREATER 79)
      string(APPEND wrapped "${line}\n")
      set(line "${word}")
    else()
      string(APPEND line " ${word}")
    endif()
  endforeach()
  set(${out} "${wrapped}${line}" PARENT_SCOPE)
endfunction()

if(pi_row_found)
  pi_path_words(pi_row_path_words "${pi_row_paths}")
  string(REPLACE " " " or " pi_row_uname_words "${pi_row_uname}")
endif()

set(CPACK_PACKAGE_NAME montecarlo-pi)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The montecarlo-pi developers")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# Beside each package, <package>.sha256: "<hash>  <file name>", as
# `sha256sum -c` reads it in the package's folder.
set(CPACK_PACKAGE_CHECKSUM SHA256)

# cpack builds what it ships and nothing else: not the ALL target, which it
# would build before installing, and which holds the tests and the
# benchmarks in a tree with the tests (BUILD_TESTING, the README's). It
# builds with as many jobs as CMake's own CMAKE_BUILD_PARALLEL_LEVEL
# says, in cpack's environment (tools/release sets it to the cores it has),
# and one at a time without it under make.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_INSTALL_COMMANDS "${CMAKE_COMMAND} --build ${PROJECT_BINARY_DIR} --target montecarlo-pi")

# On Windows: montecarlo-pi.exe, the licence and a README for those who
# downloaded it side by side, both as text files with CR LF line ends, and
# `cpack -G ZIP` makes the zip of them that the row names. The README names
# the row's zip, and for ARM64 the row's system and processors.
if(pi_family STREQUAL "windows")
  if(NOT pi_row_found)
    message(FATAL_ERROR "packaging: packaging/downloads.txt has no row for ${pi_cpu_download}, "
                        "the zip of this Windows build")
  endif()
  string(REGEX REPLACE "\\.zip$" "" CPACK_PACKAGE_FILE_NAME ${pi_cpu_download})
  set(PI_ZIP ${pi_cpu_download})
  if(pi_cpu STREQUAL "arm64")
    set(PI_ZIP_SYSTEM "${pi_row_system}")
    string(REGEX REPLACE "^[^:]*: (.*)$" "(\\1)" PI_ZIP_PROCESSOR "${pi_row_cpu}")
  else()  # the x64 zip's own words, which its bytes keep
    set(PI_ZIP_SYSTEM "64-bit Windows 7 or later on an")
    set(PI_ZIP_PROCESSOR "x64 (Intel or AMD) processor")
  endif()
  install(TARGETS montecarlo-pi RUNTIME DESTINATION .)
  configure_file(packaging/README-windows.txt README.txt @ONLY NEWLINE_STYLE CRLF)
  configure_file(LICENSE LICENSE.txt @ONLY NEWLINE_STYLE CRLF)  # LICENSE has no @ in it
  install(FILES ${PROJECT_BINARY_DIR}/README.txt ${PROJECT_BINARY_DIR}/LICENSE.txt DESTINATION .)
  # Zig's build is linked with nothing to strip (src/os/sources.cmake), and
  # mingw-w64's strip does not read an ARM64 PE.
  if(pi_os_pe_time_stamp)
    set(CPACK_STRIP_FILES OFF)
  endif()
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
# The lines of the processor and its paths, this build's row's.
if(pi_row_found)
  string(REPLACE "-" "\\-" pi_man_words "${pi_row_cpu}. It needs ${pi_row_floor} or later")
  string(REPLACE "-" "\\-" pi_man_paths "${pi_row_path_words}")
  set(PI_MAN_CPU "This build is for ${pi_man_words}.\nIts sampling loop takes the widest of its paths that the processor has\n(${pi_man_paths}),")
else()
  set(PI_MAN_CPU "Its sampling loop takes the widest of the paths it was built with that the\nprocessor has,")
endif()
# And the lines of a processor's own report, each the end of a line of the
# page, empty for the others: a 32-bit x86 command ends before it starts on
# a processor without SSE2, the ARMv6 command on one older than ARMv6 with
# VFP (src/os/linux/<cpu>/floor_check.cpp, which src/os/sources.cmake
# takes for the same processors).
set(PI_MAN_CPU_FAILURE "")
set(PI_MAN_CPU_REPORT "")
if(pi_system STREQUAL "linux" AND pi_cpu STREQUAL "i686")
  set(PI_MAN_CPU_FAILURE [[;
or the processor lacks SSE2, which the command checks before it starts]])
  set(PI_MAN_CPU_REPORT [[

.TP
.B this processor lacks SSE2, which this build of montecarlo-pi needs
The processor is a 32\-bit x86 one without SSE2 (a Pentium III or an
Athlon XP, say), whose instructions the command's own code is built with.
The check comes before any of that code runs: nothing else is written, and
no worker starts.]])
elseif(pi_system STREQUAL "linux" AND pi_cpu STREQUAL "armv6")
  set(PI_MAN_CPU_FAILURE [[;
or the processor is older than ARMv6 with VFP, which the command checks
before it starts]])
  set(PI_MAN_CPU_REPORT [[

.TP
.B this processor is older than ARMv6 with VFP, which this build of montecarlo-pi needs
The processor is an ARMv5 one, or lacks VFP (an ARM926, say), whose
instructions the command's own code is built with.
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
# 4.15) and the CPUs it is for, from its row.
macro(pi_linux_tarball_readme)
  string(REGEX REPLACE "^.*kernel ([0-9.]+) or later.*$" "\\1" PI_TARBALL_KERNEL "${pi_row_system}")
  pi_wrap(PI_TARBALL_CPU "${pi_row_cpu}. It needs ${pi_row_floor} or later. `uname -m` names this machine's CPU: ${pi_row_uname_words}.")
endmacro()

# The portable Linux build (PI_LINK static-pie or static): `cpack -G TGZ`
# makes its tarball, which its row names.
if(NOT PI_LINK STREQUAL "dynamic")
  if(NOT pi_system STREQUAL "linux" OR NOT pi_row_found)
    message(FATAL_ERROR "packaging: packaging/downloads.txt has no row for ${pi_cpu_download}, "
                        "the tarball of this ${PI_LINK} build")
  endif()
  pi_linux_tarball_readme()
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
# The Description's second paragraph: the CPUs and paths of its row.
set(pi_description_cpu "The sampling loop takes the widest of its paths that the processor has")
if(pi_row_found)
  set(pi_description_cpu "This package's command is for ${pi_row_cpu}. It needs ${pi_row_floor} or later. \
${pi_description_cpu} (${pi_row_path_words})")
endif()
string(APPEND pi_description_cpu " and counts exactly as a plain scalar loop would. The program takes no "
                                 "options and reads no input.")
pi_wrap(pi_description_cpu "${pi_description_cpu}")
set(CPACK_PACKAGE_DESCRIPTION
    "montecarlo-pi starts sixteen worker threads that each draw 9,999,999,999
random points in the unit square and count those in the quarter disc, then
prints 4 x hits / points as the shortest decimal that reads back as the same
double. A run keeps up to sixteen cores busy for a while: it serves as a CPU
workout.
.
${pi_description_cpu}")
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
# What holds an install to the package's CPU floor, from the package's own
# row: Debian's isa-support, which refuses to install on a CPU below it.
if(CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
  set(pi_deb_architecture ${CPACK_DEBIAN_PACKAGE_ARCHITECTURE})
else()
  execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE pi_deb_architecture
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
pi_download(pi_deb_row montecarlo-pi_${PROJECT_VERSION}_${pi_deb_architecture}.deb)
if(pi_deb_row_found AND NOT pi_deb_row_requires STREQUAL "-")
  set(CPACK_DEBIAN_PACKAGE_PREDEPENDS ${pi_deb_row_requires})
endif()
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

# The same bytes from the same sources: the date (above), and the .deb's own
# members' modes whatever the umask.
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/deb-member-modes.cmake)

include(CPack)
