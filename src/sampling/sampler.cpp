/*
 * Chooses the path anew on each call, then counts on the calling thread's lanes.
 */
#include "sampling/sampler.hpp"

#include "sampling/paths.hpp"

namespace pi {

const sampling_path& path_in_use() noexcept { return widest_supported(paths); }

std::uint64_t count_hits(std::uint64_t points) { return path_in_use().count(thread_generator(), points); }

}  // namespace pi
