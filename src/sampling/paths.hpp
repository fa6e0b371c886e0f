#pragma once
// The sampling paths of this build, widest first: one for each line of
// src/sampling/instruction_sets.cmake that the build's architecture has, and
// last the baseline's (sampling/baseline/), which runs on every CPU of the
// architecture. The build lists them in instruction_sets.inc; each is
// defined in its folder's path.cpp.
//
// The plain scalar loop (scalar_loop.hpp) is no path: it is the reference
// that every path's counts are held to, and the loop that each path's round
// leaves its last few points to.

#include <array>

#include "sampling/sampling_path.hpp"

namespace pi {

#define PI_INSTRUCTION_SET(name) extern const sampling_path name##_path;
#include "instruction_sets.inc"
#undef PI_INSTRUCTION_SET

inline constexpr std::array paths = {
#define PI_INSTRUCTION_SET(name) &name##_path,
#include "instruction_sets.inc"
#undef PI_INSTRUCTION_SET
};

}  // namespace pi
