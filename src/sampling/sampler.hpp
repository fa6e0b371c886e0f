#pragma once
// The sampling loop as the workers run it.

#include <cstdint>

#include "sampling/sampling_path.hpp"

namespace pi {

// The path that count_hits() runs: the widest of paths.hpp that this CPU
// supports (widest_supported). Any thread may ask, at any time.
const sampling_path& path_in_use() noexcept;

// The hits among `points` points drawn from the calling thread's generator,
// on path_in_use(). Every path counts exactly as the plain scalar loop
// (scalar_loop.hpp) would on the same words. Fails the calling thread if
// its generator cannot be seeded (thread_generator.hpp).
std::uint64_t count_hits(std::uint64_t points);

}  // namespace pi
