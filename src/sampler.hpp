#pragma once
// The sampling loop as the workers run it: count_hits() runs the widest
// sampling path that the CPU supports. Every path counts exactly as the plain
// scalar loop (scalar_loop.hpp) would on the same stream of words.

#include <cstdint>
#include <span>

#include "sampling_path.hpp"

namespace pi {

// Every sampling path of this build, widest first; the last, the scalar loop,
// runs everywhere.
std::span<const sampling_path* const> sampling_paths() noexcept;

const sampling_path& widest_supported_path() noexcept;

// The hits among `points` points drawn from this thread's generator.
std::uint64_t count_hits(std::uint64_t points);

}  // namespace pi
