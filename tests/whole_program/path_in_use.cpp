// path_in_use: the sampling path that this build's program takes on the CPU
// that runs it (sampler.hpp), and the generator lanes that a round of it
// steps, as its operations header gives them (through the tests' loop on
// stored words of the same name, built from that header):
//
//     path_in_use        prints "NAME LANES", such as "avx2 12"
//
// The known answer's reference (whole_program/known_answer.py) takes them
// from it, so that the build under test, not the reference, says which path
// its known answer is of. A test program: nothing installs it.
#include <cstdio>

#include "sampling/sampler.hpp"
#include "stored_sampling.hpp"

int main() {
    const pi::sampling_path& path = pi::path_in_use();
    const int length = static_cast<int>(path.name.size());
    for (const pi_test::stored_path* stored : pi_test::stored_paths()) {
        if (stored->name != path.name) continue;
        std::printf("%.*s %u\n", length, path.name.data(), stored->lanes * stored->interleave);
        return 0;
    }
    std::fprintf(stderr, "path_in_use: no loop on stored words for the path %.*s\n", length, path.name.data());
    return 1;
}
