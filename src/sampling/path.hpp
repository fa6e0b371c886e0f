#pragma once
// sampling_path: the sampling loop as built for one instruction set, as
// paths.hpp lists them.

#include <cstdint>
#include <string_view>

#include "sampling/thread_generator.hpp"

namespace pi {

struct sampling_path {
    std::string_view name;
    // Whether this CPU runs it; a path that it does not must not be counted on.
    bool (*supported)() noexcept;
    // The hits among `points` points drawn from `lanes`, which go on with
    // their own streams. Fails the calling thread only as its generator's
    // first use can (thread_generator.hpp); the count itself cannot fail.
    std::uint64_t (*count)(lane_states& lanes, std::uint64_t points);
};

}  // namespace pi
