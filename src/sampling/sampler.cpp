#include "sampling/sampler.hpp"

#include "sampling/base_vector_ops.hpp"
#include "sampling/kernel.hpp"
#include "sampling/paths.hpp"

namespace pi {
namespace {

bool always() noexcept { return true; }

// The first path that the CPU supports; the last, the baseline's, needs no
// asking.
const sampling_path& widest_supported_path() noexcept {
    for (std::size_t k = 0; k + 1 < paths.size(); ++k)
        if (paths[k]->supported()) return *paths[k];
    return *paths.back();
}

}  // namespace

constinit const sampling_path base_path = path_of<base_vector_ops>(base_vector_name, always);

std::uint64_t count_hits(std::uint64_t points) { return widest_supported_path().count(thread_generator(), points); }

}  // namespace pi
