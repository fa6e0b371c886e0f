// path_run: one sampling path, run whole, as the program runs its widest;
// and the paths, with the generator lanes that a round of each steps:
//
//     build/path_run PATH [POINTS_PER_THREAD [THREADS]]   (defaults 9999999999 16)
//     build/path_run --list     the paths this CPU supports, widest first, one a
//                               line: "NAME LANES", such as "avx2 12"
//     build/path_run --in-use   the path that the program takes on this CPU
//                               (sampler.hpp), as one line of the list
//
// Each thread draws from its own thread generator and counts its hits on
// PATH (one of sampling/paths.hpp that this CPU supports: avx512, avx2,
// sse2 on x86-64; neon_sha3, neon on 64-bit ARM; vector128 elsewhere); the
// estimate goes to stdout. For timing a path whole against another program
// of the same shape, on a CPU whose widest path is another one. The known
// answer's reference (tests/whole_program/known_answer.py) takes the path in
// use and its lanes from --in-use, so that the build under test, not the
// reference, says which path its known answer is of.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <thread>
#include <vector>

#include "sampling/paths.hpp"
#include "sampling/sampler.hpp"
#include "sampling/thread_generator.hpp"

namespace {

void print_path(const pi::sampling_path& path) {
    std::printf("%.*s %u\n", static_cast<int>(path.name.size()), path.name.data(), path.lanes_per_round);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && argv[1] == std::string_view{"--list"}) {
        for (const pi::sampling_path* path : pi::paths)
            if (path->supported()) print_path(*path);
        return 0;
    }
    if (argc == 2 && argv[1] == std::string_view{"--in-use"}) {
        print_path(pi::path_in_use());
        return 0;
    }
    const pi::sampling_path* chosen = nullptr;
    for (const pi::sampling_path* path : pi::paths)
        if (argc > 1 && path->name == std::string_view{argv[1]} && path->supported()) chosen = path;
    if (chosen == nullptr) {
        std::fprintf(stderr, "usage: path_run PATH [POINTS_PER_THREAD [THREADS]], PATH from path_run --list\n");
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
