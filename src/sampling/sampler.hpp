#pragma once
// The sampling loop as the workers run it.

#include <cstdint>

namespace pi {

// The hits among `points` points drawn from the calling thread's generator,
// on the widest path of paths.hpp that the CPU supports. Every path counts
// exactly as the plain scalar loop (scalar_loop.hpp) would on the same
// words. Fails the calling thread if its generator cannot be seeded
// (thread_generator.hpp).
std::uint64_t count_hits(std::uint64_t points);

}  // namespace pi
