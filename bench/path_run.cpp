// path_run: one sampling path, run whole, as the program runs its widest:
//
//     build/path_run PATH [POINTS_PER_THREAD [THREADS]]   (defaults 9999999999 16)
//
// Each thread draws from its own thread generator and counts its hits on
// PATH (avx512, avx2, sse2, neon, neon_sha3, scalar: one this build has and
// this CPU supports); the estimate goes to stdout. For timing a path whole
// against another program of the same shape, on a CPU whose widest path is
// another one.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <thread>
#include <vector>

#include "sampler.hpp"
#include "thread_generator.hpp"

int main(int argc, char** argv) {
    const pi::sampling_path* chosen = nullptr;
    for (const pi::sampling_path* path : pi::sampling_paths())
        if (argc > 1 && path->name == std::string_view{argv[1]} && path->supported()) chosen = path;
    if (chosen == nullptr) {
        std::fprintf(stderr, "usage: path_run PATH [POINTS_PER_THREAD [THREADS]]; PATH, supported here, is one of:");
        for (const pi::sampling_path* path : pi::sampling_paths())
            if (path->supported())
                std::fprintf(stderr, " %.*s", static_cast<int>(path->name.size()), path->name.data());
        std::fprintf(stderr, "\n");
        return 2;
    }
    const std::uint64_t points = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 9'999'999'999;
    const unsigned threads = argc > 3 ? static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)) : 16;

    std::vector<std::uint64_t> hits(threads);
    std::vector<std::thread> running;
    for (unsigned t = 0; t < threads; ++t)
        running.emplace_back([&hits, chosen, points, t] { hits[t] = chosen->count(pi::thread_generator(), points); });
    std::uint64_t total = 0;
    for (unsigned t = 0; t < threads; ++t) {
        running[t].join();
        total += hits[t];
    }
    std::printf("%.17g\n", static_cast<double>(total) / (static_cast<double>(points) * threads) * 4.0);
}
