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
# windows); the rest of the build reads what this sets:
#   pi_os_sources            the pieces' sources
#   pi_os_libraries          the system libraries they call into
#   pi_os_wide_vector_flags  what code built for vectors wider than 16 bytes
#                            needs on this system
#   pi_os_random_piece       the piece of the random source (os/random.hpp)
# The pieces' order is the link's, which lays out the command: another
# order gives other bytes.
set(pi_posix_pieces posix/memory posix/streams posix/thread)
if(pi_system STREQUAL "linux")
  # cpu_features: 64-bit ARM's, which only the system can tell.
  set(pi_os_pieces ${pi_posix_pieces} linux/cpu_features linux/main_thread linux/random posix/worker_stack)
  set(pi_os_libraries)
  set(pi_os_wide_vector_flags)
elseif(pi_system STREQUAL "macos")
  # cpu_features: 64-bit ARM's, and x86-64's AVX-512, which only the system
  # can tell: macOS turns a thread's AVX-512 state on at its first use, so
  # XCR0 shows it only afterwards, and the shared cpu_features.cpp leaves
  # that question to this piece.
  set(pi_os_pieces ${pi_posix_pieces} macos/cpu_features macos/main_thread macos/random posix/worker_stack)
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/cpu_features.cpp PROPERTIES COMPILE_DEFINITIONS PI_AVX512_FROM_SYSTEM)
  set(pi_os_libraries)
  set(pi_os_wide_vector_flags)
elseif(pi_system STREQUAL "windows")
  set(pi_os_pieces windows/memory windows/random windows/streams windows/thread)
  set(pi_os_libraries bcrypt ntdll)  # BCryptGenRandom, RtlNtStatusToDosError
  # 64-bit Windows keeps the stack 16-byte aligned and GCC cannot realign
  # it for wider vectors: every aligned vector move in the wide paths is
  # assembled as its unaligned form, which is as fast on aligned data and
  # cannot fault on a stack slot that is only 16-byte aligned.
  set(pi_os_wide_vector_flags -Wa,-muse-unaligned-vector-move)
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
# Each system's random source is its piece <system>/random, the one that a
# test build takes out for a source of fixed words (tests/CMakeLists.txt).
set(pi_os_random_piece ${pi_system}/random)
if(NOT pi_os_random_piece IN_LIST pi_os_pieces)
  message(FATAL_ERROR "src/os/sources.cmake: ${pi_system}'s pieces have no random source ${pi_os_random_piece}")
endif()
set(pi_os_sources ${CMAKE_CURRENT_LIST_DIR}/cpu_features.cpp)
foreach(piece IN LISTS pi_os_pieces)
  list(APPEND pi_os_sources ${CMAKE_CURRENT_LIST_DIR}/${piece}.cpp)
endforeach()
