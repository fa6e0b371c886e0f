// Compiled by the macOS builds, against Apple's headers, and linked into
// nothing: the loader's numbers for macOS's errors are Apple's.
#include <cerrno>

#define PI_MACOS_ERRNO(name, number) static_assert(name == number, #name " is not " #number " on macOS");
#include "macos_errno.inc"
#undef PI_MACOS_ERRNO
