# Cross build with one of Debian's cross compilers, g++-<triple>, for the
# triple that PI_CROSS_TRIPLE names (the presets set it):
#
#     cmake -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/debian-cross.cmake \
#           -DPI_CROSS_TRIPLE=aarch64-linux-gnu
#
# The target's libraries are those in /usr/<triple>. Its tests run here under
# qemu-user, as on the CPU that QEMU_CPU names (qemu's own default where it is
# unset), with that C library and whatever libraries of the architecture
# multiarch has installed beside it; 32-bit x86 on x86-64 runs natively
# instead, where the kernel runs it (IA32 emulation, which Debian's kernels
# have), through the target's own dynamic loader with the target's libraries.
if(NOT PI_CROSS_TRIPLE MATCHES "^([a-z0-9_]+)-linux-gnu[a-z]*$")
  message(FATAL_ERROR "debian-cross.cmake: PI_CROSS_TRIPLE is '${PI_CROSS_TRIPLE}', not a Debian cross "
                      "compiler's triple such as aarch64-linux-gnu")
endif()
set(pi_cross_processor ${CMAKE_MATCH_1})
# The checks that CMake compiles while configuring read this file again, in a
# project of their own: they need the triple too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PI_CROSS_TRIPLE)

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${pi_cross_processor})
set(CMAKE_C_COMPILER ${PI_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${PI_CROSS_TRIPLE}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${PI_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# How a program of the target runs here under qemu-user, cached: the tests'
# emulator (below), unless the target runs natively; the tests of 32-bit x86
# run it so, as on a CPU that this machine is not (tests/CMakeLists.txt).
# qemu-user names 32-bit x86 i386, whichever of i386 to i686 the triple says.
string(REGEX REPLACE "^i[3-6]86$" "i386" pi_qemu_processor ${pi_cross_processor})
if(NOT DEFINED CACHE{PI_CROSS_QEMU})
  set(PI_CROSS_QEMU qemu-${pi_qemu_processor} -L /usr/${PI_CROSS_TRIPLE} -E LD_LIBRARY_PATH=/usr/${PI_CROSS_TRIPLE}/lib
    CACHE STRING "How a program of the target runs here under qemu-user")
endif()
# How a test of the target runs here, cached, so that tools/check-other-cpus
# reads it from the build tree; found once, on the first read of this file.
if(NOT DEFINED CACHE{CMAKE_CROSSCOMPILING_EMULATOR})
  set(pi_emulator ${PI_CROSS_QEMU})
  if(pi_qemu_processor STREQUAL "i386" AND CMAKE_HOST_SYSTEM_PROCESSOR STREQUAL "x86_64")
    file(GLOB pi_target_loader /usr/${PI_CROSS_TRIPLE}/lib/ld-linux*.so.*)
    list(LENGTH pi_target_loader pi_loaders)
    if(pi_loaders EQUAL 1)
      # Whether this kernel starts a 32-bit program at all.
      execute_process(COMMAND ${pi_target_loader} --help RESULT_VARIABLE pi_loader_status OUTPUT_QUIET ERROR_QUIET)
      if(pi_loader_status EQUAL 0)
        set(pi_emulator ${pi_target_loader} --library-path /usr/${PI_CROSS_TRIPLE}/lib)
      endif()
    endif()
  endif()
  set(CMAKE_CROSSCOMPILING_EMULATOR ${pi_emulator} CACHE STRING "How a test of the target runs here")
endif()
