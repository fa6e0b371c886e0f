# How the Windows ARM64 build's tests run here (cmake/zig.cmake reads this
# for aarch64-windows-gnu): under Debian 12's arm64 Wine, which
# tools/fetch-wine-arm64 unpacks into
# ${XDG_CACHE_HOME:-$HOME/.cache}/montecarlo-pi/wine-<version>-arm64 (or
# the folder that PI_WINE_ARM64_DIR names), run by qemu-aarch64. Its loader
# there, root/usr/lib/wine/wine64, is the script that runs Wine's arm64
# loader under qemu-aarch64, and the tests start it as the x64 build's start
# the x86-64 loader (cmake/x86_64-w64-mingw32.cmake): PI_WINE64, with the
# same environment, PI_WINE_ENVIRONMENT, its prefix in the build folder, made
# by the first test (wine.prefix). Every process that Wine starts, a death
# test's child among them, goes through the same script.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/../tools/wine-arm64.pin pi_wine_arm64_version REGEX "^version=")
string(REPLACE "version=" "" pi_wine_arm64_version "${pi_wine_arm64_version}")
if(NOT PI_WINE_ARM64_DIR)
  set(pi_cache_home "$ENV{XDG_CACHE_HOME}")
  if(pi_cache_home STREQUAL "")
    set(pi_cache_home "$ENV{HOME}/.cache")
  endif()
  set(PI_WINE_ARM64_DIR ${pi_cache_home}/montecarlo-pi/wine-${pi_wine_arm64_version}-arm64)
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PI_WINE_ARM64_DIR)
find_program(pi_qemu_aarch64 qemu-aarch64 NO_CMAKE_FIND_ROOT_PATH)
set(PI_WINE64 "")
set(PI_WINESERVER "")
if(NOT EXISTS ${PI_WINE_ARM64_DIR}/fetched)
  set(PI_WINE64_MISSING "No arm64 Wine in ${PI_WINE_ARM64_DIR}: the tests run under it (tools/fetch-wine-arm64)")
elseif(NOT pi_qemu_aarch64)
  set(PI_WINE64_MISSING "No qemu-aarch64 on PATH: the arm64 Wine runs under it (Debian: apt-get install qemu-user)")
else()
  set(PI_WINE64 ${PI_WINE_ARM64_DIR}/root/usr/lib/wine/wine64)
  set(PI_WINESERVER ${PI_WINE_ARM64_DIR}/root/usr/lib/wine/wineserver)  # the tests keep it up (tests/CMakeLists.txt)
endif()
# What the whole-program cases run under (tests/whole_program/program_test.sh);
# cached, so that tools/check-release gives this tree's tests the tries that
# its test presets give them.
set(PI_WINE_LAUNCHER_KIND wine-under-qemu CACHE INTERNAL "What the Windows tests run under")
# No debug channels; no offer to install Mono or Gecko, which nothing here
# uses; and no debugger started for a process that ends on an exception, as
# a death test's child may: winedbg cannot attach to a process under
# qemu-user ("Can't attach process: error 5") and waits for ever, holding
# the prefix's server and the test's output open. Windows without a
# debugger ends such a process with the exception's code.
set(PI_WINE_ENVIRONMENT WINEDEBUG=-all WINEPREFIX=${CMAKE_BINARY_DIR}/wine WINEDLLOVERRIDES=mscoree,mshtml,winedbg.exe=
  WINELOADER=${PI_WINE64})
if(PI_WINE64)
  # Cached, as the musl trees' emulator is, so that a tool reads it from the
  # build tree (tools/check-release).
  set(CMAKE_CROSSCOMPILING_EMULATOR env ${PI_WINE_ENVIRONMENT} ${PI_WINE64} CACHE STRING "How a test of the target runs here")
endif()
