#pragma once
// The calling thread's own random generator.
//
// One instance per thread, created at the thread's first call and seeded from
// the operating system's random source, getrandom(2). No seed is stored, shown
// or accepted, so no run can be repeated. The instance lives in the thread's
// own storage: no other thread reads or writes it, and using it takes no lock.
//
// If the operating system cannot give the seed, the calling thread fails with
// "thread-local random generator failed to initialise: <the system's error>";
// a later call on the same thread tries again.

#include "xoshiro256plus.hpp"

namespace pi {

xoshiro256plus& thread_generator();

}  // namespace pi
