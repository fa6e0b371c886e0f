# Cross build with one of Debian's cross compilers, g++-<triple>, for the
# triple that PI_CROSS_TRIPLE names (the presets set it):
#
#     cmake -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/debian-cross.cmake \
#           -DPI_CROSS_TRIPLE=aarch64-linux-gnu
#
# The target's libraries are those in /usr/<triple>. Its tests run here under
# qemu-user, as on the CPU that QEMU_CPU names (qemu's own default where it is
# unset), with that C library and whatever libraries of the architecture
# multiarch has installed beside it.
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
# Cached, so that tools/check-other-cpus reads it from the build tree.
set(CMAKE_CROSSCOMPILING_EMULATOR
  qemu-${pi_cross_processor};-L;/usr/${PI_CROSS_TRIPLE};-E;LD_LIBRARY_PATH=/usr/${PI_CROSS_TRIPLE}/lib
  CACHE STRING "How a test of the target runs here")
