// Points per second per core for each sampling path this CPU supports, one
// thread at a time, drawing from a thread generator as the program does.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "sampling/paths.hpp"
#include "sampling/thread_generator.hpp"

namespace {

constexpr std::uint64_t points_per_call = 1 << 22;

void sample(benchmark::State& state, const pi::sampling_path* path) {
    pi::lane_states& lanes = pi::thread_generator();
    std::uint64_t hits = 0;
    for (auto _ : state) {
        hits += path->count(lanes, points_per_call);
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * points_per_call));
    state.counters["seconds_per_point"] = benchmark::Counter(static_cast<double>(state.iterations() * points_per_call),
                                                             benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

int main(int argc, char** argv) {
    for (const pi::sampling_path* path : pi::paths)
        if (path->supported())
            benchmark::RegisterBenchmark(("sample/" + std::string(path->name)).c_str(), sample, path)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
