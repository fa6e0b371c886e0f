// The sampling path on the architecture's baseline (ops.hpp), which every
// CPU of the architecture runs: the last of the paths, taken when no wider
// one is supported, without asking.

#include "sampling/baseline/ops.hpp"
#include "sampling/kernel.hpp"
#include "sampling/paths.hpp"

namespace pi {
namespace {

bool on_every_cpu() noexcept { return true; }

}  // namespace

constinit const sampling_path baseline_path = path_of<baseline_ops>(on_every_cpu);

}  // namespace pi
