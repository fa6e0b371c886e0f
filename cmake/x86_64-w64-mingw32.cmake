# Cross build for 64-bit Windows with Debian's g++-mingw-w64-x86-64-posix;
# tests run under Wine, which runs the x86-64 code natively, so every
# sampling path this CPU has runs too.
#
# The tests start Wine's 64-bit loader itself (Debian's wine64 package:
# /usr/lib/wine/wine64; elsewhere a wine64 on PATH), never the `wine`
# script, which starts the 32-bit loader first wherever a wine32 is
# installed. So the program's own process is the first the loader starts,
# and a refusal set up for the program (tests/whole_program/refuse.cpp)
# meets no 32-bit code. WINELOADER makes every process that Wine starts
# take the same loader.
#
# Wine keeps its state in a prefix of its own inside the build folder, made
# quietly by the first test (wine.prefix) and never shared with a user's ~/.wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_STRIP x86_64-w64-mingw32-strip CACHE FILEPATH "")
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
find_program(PI_WINE64 wine64 PATHS /usr/lib/wine DOC "Wine's 64-bit loader, which runs the tests")
# No debug channels; no offer to install Mono or Gecko, which nothing here uses.
set(PI_WINE_ENVIRONMENT WINEDEBUG=-all WINEPREFIX=${CMAKE_BINARY_DIR}/wine WINEDLLOVERRIDES=mscoree,mshtml=
  WINELOADER=${PI_WINE64})
set(CMAKE_CROSSCOMPILING_EMULATOR env ${PI_WINE_ENVIRONMENT} ${PI_WINE64})
