# The platform layer: what the operating system gives (threads, the random
# source, the standard streams and error texts, memory's fail-fast end, the
# CPU's features). Its interfaces are the headers of src/os/, and each system
# implements them from the pieces of its family and its own:
#   - src/os/posix/: what every Unix does alike, in the calls that POSIX
#     gives (memory, the streams, starting a thread and its stack size);
#   - src/os/<system>/: what a system does its own way (on Linux: getrandom,
#     getauxval, gettid; on macOS: getentropy, sysctlbyname,
#     pthread_main_np);
#   - src/os/windows/: Windows, a family of its own;
#   - src/os/linux/<cpu>/: what a Linux build for that processor checks of
#     it before the program starts (below).
# What every system does alike stands in src/os/ itself: x86-64's CPU
# features, read from the CPU (on macOS but AVX-512's, which its piece asks
# the system for). A system is named here, in a branch of its own, and in
# the top CMakeLists.txt, which sets its family (pi_family: posix or
# windows). Its branch gives what its builds need of the compiler and the
# linker, on every project target (pi_project_options), and sets what the
# rest of the build reads:
#   pi_os_sources            the pieces' sources but the random source's
#   pi_os_random_source      the random source (os/random.hpp), every
#                            system's <system>/random.cpp: an object library
#                            of its own, which a test build leaves out for a
#                            source of fixed words (tests/CMakeLists.txt)
#   pi_os_libraries          the system libraries they call into
#   pi_os_wide_vector_flags  what code built for vectors wider than 16 bytes
#                            needs on this system
#   pi_os_pe_time_stamp      where set, the configurations (a condition of a
#                            generator expression) whose command's PE
#                            header is dated after the link
#                            (packaging/pe-time-stamp.cmake)
# The pieces' order is the link's, which lays out the command: another
# order gives other bytes.
set(pi_posix_pieces posix/memory posix/streams posix/thread posix/worker_stack)
if(pi_system STREQUAL "linux")
  # cpu_features: 64-bit ARM's, which only the system can tell.
  set(pi_os_pieces ${pi_posix_pieces} linux/cpu_features linux/main_thread)
  set(pi_os_libraries)
  set(pi_os_wide_vector_flags)
elseif(pi_system STREQUAL "macos")
  # cpu_features: 64-bit ARM's, and x86-64's AVX-512, which only the system
  # can tell: macOS turns a thread's AVX-512 state on at its first use, so
  # XCR0 shows it only afterwards, and the shared cpu_features.cpp leaves
  # that question to this piece.
  set(pi_os_pieces ${pi_posix_pieces} macos/cpu_features macos/main_thread)
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/cpu_features.cpp PROPERTIES COMPILE_DEFINITIONS PI_AVX512_FROM_SYSTEM)
  set(pi_os_libraries)
  set(pi_os_wide_vector_flags)
  # Apple's arm64 ABI keeps x29 the address of a valid frame record in every
  # function, which the system's crash reports and sampling profilers walk;
  # Zig's driver omits frame pointers in an optimised build unless told to.
  if(CMAKE_SYSTEM_PROCESSOR STREQUAL "arm64")
    target_compile_options(pi_project_options INTERFACE -fno-omit-frame-pointer)
  endif()
  # The linker writes, unless told not to (-S), stabs that name each object
  # file it read, where it was built included: not in an optimised build,
  # whose bytes then do not depend on the folders it was made in.
  target_link_options(pi_project_options INTERFACE "$<$<NOT:$<CONFIG:Debug>>:-Wl,-S>")
elseif(pi_system STREQUAL "windows")
  set(pi_os_pieces windows/memory windows/streams windows/thread)
  # cpu_features: 64-bit ARM's, which only the system can tell.
  if(CMAKE_SYSTEM_PROCESSOR STREQUAL "ARM64")
    list(PREPEND pi_os_pieces windows/cpu_features)
  endif()
  set(pi_os_libraries bcrypt ntdll)  # BCryptGenRandom, RtlNtStatusToDosError
  # 64-bit Windows keeps the stack 16-byte aligned and GCC cannot realign
  # it for wider vectors: every aligned vector move in the wide paths is
  # assembled as its unaligned form, which is as fast on aligned data and
  # cannot fault on a stack slot that is only 16-byte aligned. 64-bit ARM's
  # vectors are 16 bytes wide.
  set(pi_os_wide_vector_flags)
  if(CMAKE_SYSTEM_PROCESSOR STREQUAL "AMD64")
    set(pi_os_wide_vector_flags -Wa,-muse-unaligned-vector-move)
  endif()
  # One self-contained .exe: the C++ runtime, libgcc and winpthread linked in,
  # so that only the system's own DLLs are needed. The PE header names the
  # oldest Windows the .exe runs on, which the linker would give as XP
  # (5.2) or Vista (6.0): it is 7 (6.1), since BCryptGenRandom, which seeds
  # the workers, takes BCRYPT_USE_SYSTEM_PREFERRED_RNG from Windows 7 on
  # only. The header also carries the time of linking unless told not to.
  if(PI_ZIG_TARGET)
    # Zig's driver hands LLVM's linker the version only with the subsystem,
    # and the linker takes the system's version from it; it takes no flag
    # that leaves the time out. Zig's own default stack of 16 MiB is held
    # to the 2 MiB that GNU ld gives the x64 build, for the main thread and
    # every worker. Zig builds its C++ runtime with debugging information,
    # which the linker would write out as a .pdb and a debug directory
    # naming Zig's cache: left out (-s) but where the build type asks for it.
    # The time of linking is overwritten after the link.
    target_link_options(pi_project_options INTERFACE -static
      LINKER:--subsystem,console,--major-subsystem-version,6,--minor-subsystem-version,1 LINKER:--stack,2097152
      "$<$<NOT:$<CONFIG:Debug>>:-s>")
    set(pi_os_pe_time_stamp "$<NOT:$<CONFIG:Debug>>")
  else()
    target_link_options(pi_project_options INTERFACE -static LINKER:--no-insert-timestamp
      LINKER:--major-os-version,6,--minor-os-version,1,--major-subsystem-version,6,--minor-subsystem-version,1)
  endif()
  # Clang from 15 on writes a source's path in __FILE__, and so in a
  # failure report's position, with the target's separator (src\main.cpp)
  # wherever a prefix map is given: with the separators as the build wrote
  # them, as every other build's reports have them.
  include(CheckCompilerFlag)
  check_compiler_flag(CXX -fno-file-reproducible pi_has_fno_file_reproducible)
  if(pi_has_fno_file_reproducible)
    target_compile_options(pi_project_options INTERFACE -fno-file-reproducible)
  endif()
endif()
# A processor whose release build is for more than its architecture's
# baseline checks, before the program starts, that it has what the build
# needs (linux/<cpu>/floor_check.cpp, from .preinit_array, which glibc
# runs), the check built for the baseline whatever the build's own flags:
# 32-bit x86, built for SSE2; ARMv6, built for ARMv6K with VFP by armel's
# compiler, whose baseline is ARMv5 without floating point.
set(pi_floor_check_flags_i686 -mno-sse2 -mno-sse -mfpmath=387)
set(pi_floor_check_flags_armv6 -march=armv5te -mfloat-abi=soft)
if(pi_system STREQUAL "linux" AND DEFINED pi_floor_check_flags_${pi_cpu})
  list(APPEND pi_os_pieces linux/${pi_cpu}/floor_check)
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/linux/${pi_cpu}/floor_check.cpp PROPERTIES
    COMPILE_OPTIONS "${pi_floor_check_flags_${pi_cpu}}")
endif()
set(pi_os_random_source ${CMAKE_CURRENT_LIST_DIR}/${pi_system}/random.cpp)
set(pi_os_sources ${CMAKE_CURRENT_LIST_DIR}/cpu_features.cpp)
foreach(piece IN LISTS pi_os_pieces)
  list(APPEND pi_os_sources ${CMAKE_CURRENT_LIST_DIR}/${piece}.cpp)
endforeach()
