# Cross build for 64-bit RISC-V with Debian's g++-riscv64-linux-gnu; tests run
# under qemu-user. GoogleTest is built from the sources of Debian's googletest
# package, since the installed libraries are for the build machine.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(CMAKE_C_COMPILER riscv64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER riscv64-linux-gnu-g++)
set(CMAKE_FIND_ROOT_PATH /usr/riscv64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-riscv64;-L;/usr/riscv64-linux-gnu;-E;LD_LIBRARY_PATH=/usr/riscv64-linux-gnu/lib)
set(PI_GOOGLETEST_SOURCES /usr/src/googletest CACHE PATH "GoogleTest sources to build for the target")
