// Apple's availability marks, as LLVM's libunwind asks for them when it is
// built as macOS's: here every function of it is available.
#pragma once
#define AVAILABLE_MAC_OS_X_VERSION_10_6_AND_LATER
