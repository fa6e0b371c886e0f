#pragma once
// How the system's fail-fast service ends a process, as a death test sees
// it: abort() on Linux; __fastfail on Windows, whose status is
// STATUS_STACK_BUFFER_OVERRUN whatever its code.

#include <gtest/gtest.h>

#include <csignal>

namespace pi_test {

#if defined(_WIN32)
inline const auto ended_fast = testing::ExitedWithCode(static_cast<int>(0xC0000409));
#else
inline const auto ended_fast = testing::KilledBySignal(SIGABRT);
#endif

}  // namespace pi_test
