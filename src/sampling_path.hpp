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
    // The same loop on 2 * points stored words, laid out per round and vector
    // as the generator would give them: the x words of the vector's `lanes`
    // lanes, then their y words; what is left after the last full round of
    // lanes * interleave points, as x, y pairs.
    std::uint64_t (*count_stored)(const std::uint64_t* words, std::uint64_t points);
    unsigned lanes;
    unsigned interleave;
};

}  // namespace pi
