#pragma once
// sampling_path: one way to run the sampling loop, as the table of paths in
// sampler.cpp lists it.

#include <cstdint>
#include <string_view>

#include "thread_generator.hpp"

namespace pi {

struct sampling_path {
    std::string_view name;
    bool (*supported)() noexcept;
    // The hits among `points` points drawn from `lanes`.
    std::uint64_t (*count)(lane_states& lanes, std::uint64_t points);
    // A round takes lanes * interleave points: one from each of the first
    // lanes * interleave generator lanes.
    unsigned lanes;
    unsigned interleave;
};

}  // namespace pi
