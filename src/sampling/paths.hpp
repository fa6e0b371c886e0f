#pragma once
// The sampling paths of this build, widest first: one for each instruction
// set of src/sampling/instruction_sets.cmake that the build's architecture
// has (the build lists them in instruction_sets.inc), then the baseline's,
// which runs on every CPU of the architecture.
//
// The plain scalar loop (scalar_loop.hpp) is no path: it is the reference
// that every path's counts are held to, and the loop that each path's round
// leaves its last few points to.

#include <array>

#include "sampling/path.hpp"

namespace pi {

#define PI_INSTRUCTION_SET(name) extern const sampling_path name##_path;
#include "instruction_sets.inc"
#undef PI_INSTRUCTION_SET
extern const sampling_path base_path;  // sampler.cpp

inline constexpr std::array paths = {
#define PI_INSTRUCTION_SET(name) &name##_path,
#include "instruction_sets.inc"
#undef PI_INSTRUCTION_SET
    &base_path,
};

}  // namespace pi
