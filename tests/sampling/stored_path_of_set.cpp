// One instruction set's loop on stored words, built once for each set of
// src/sampling/instruction_sets.cmake with that set's flags, the build
// naming the set as PI_SET and its operations header as PI_SET_OPS_HEADER.
#include "stored_sampling.hpp"
// The set's own operations, after what they build on.
#include PI_SET_OPS_HEADER

#define PI_JOIN(a, b) a##b
#define PI_NAMED(set, what) PI_JOIN(set, what)

namespace pi_test {

extern const stored_path PI_NAMED(PI_SET, _stored);
constinit const stored_path PI_NAMED(PI_SET, _stored) = stored_path_of<pi::PI_NAMED(PI_SET, _ops)>();

}  // namespace pi_test
