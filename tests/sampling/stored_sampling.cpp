/*
 * Expands one list of instruction sets twice, first to declare their stored paths, then to
 * tabulate their addresses.
 */
#include "stored_sampling.hpp"

#include <array>

namespace pi_test {

#define PI_INSTRUCTION_SET(name) extern const stored_path name##_stored;  // stored_path_of_set.cpp
#include "instruction_sets.inc"
#undef PI_INSTRUCTION_SET

namespace {

bool always() noexcept { return true; }

constexpr stored_path scalar_stored{"scalar", count_hits_in_words, 1, 1};

// The scalar entry keeps the array non-empty, and its element type deducible, when the list names
// no set.
constexpr std::array paths = {
#define PI_INSTRUCTION_SET(name) &name##_stored,
#include "instruction_sets.inc"
#undef PI_INSTRUCTION_SET
    &scalar_stored,
};

}  // namespace

const pi::sampling_path scalar_path{"scalar", 1, always, pi::count_hits_on_lane_0};

std::span<const stored_path* const> stored_paths() noexcept { return paths; }

}  // namespace pi_test
