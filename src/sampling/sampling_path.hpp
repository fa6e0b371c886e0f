#pragma once
// sampling_path: the sampling loop as built for one instruction set, and the
// choice of one among a list of them.

#include <cstdint>
#include <span>
#include <string_view>

#include "sampling/thread_generator.hpp"

namespace pi {

struct sampling_path {
    std::string_view name;
    // The generator lanes that a round of the loop steps, the first of
    // lane_states's lanes, one point from each; what is left of a call's
    // points after its last whole round, lane 0 draws alone.
    unsigned lanes_per_round;
    // Whether this CPU runs it; a path that it does not must not be counted on.
    bool (*supported)() noexcept;
    // The hits among `points` points drawn from `lanes`, which go on with
    // their own streams. Fails the calling thread only as its generator's
    // first use can (thread_generator.hpp); the count itself cannot fail.
    std::uint64_t (*count)(lane_states& lanes, std::uint64_t points);
};

// The path to run from `paths`, a list widest first that is not empty: the
// first whose supported() says so. The last is the architecture's baseline,
// which every CPU runs: it is taken without asking.
inline const sampling_path& widest_supported(std::span<const sampling_path* const> paths) noexcept {
    for (const sampling_path* path : paths.first(paths.size() - 1))
        if (path->supported()) return *path;
    return *paths.back();
}

}  // namespace pi
