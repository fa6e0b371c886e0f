// A random source that gives fixed words, for the known answer (the case
// known-answer, tests/whole_program/cases.txt): on Linux, the platform
// layer's own (os/random.hpp), linked into a test build of the short program
// in place of the system's piece (tests/CMakeLists.txt); on Windows, a
// stand-in bcrypt.dll's BCryptGenRandom, put beside the short build and
// loaded instead of the system's (under Wine: WINEDLLOVERRIDES=bcrypt=n).
//
// Each call takes the next words of splitmix64 started at 1, as many as it
// asks for bytes, each in the machine's own byte order: so sixteen workers
// that ask for a generator's state each take the stream's first sixteen
// blocks, whichever asks first, and the sum of their hits is fixed. What
// the program makes of them, tests/whole_program/known_answer.py computes
// apart from it.

#if !defined(_WIN32)
#include "os/random.hpp"
#endif

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

std::atomic<std::uint64_t> next_word{0};

// Word `index` of splitmix64 started at 1.
std::uint64_t splitmix64(std::uint64_t index) {
    std::uint64_t z = 1 + (index + 1) * 0x9E3779B97F4A7C15u;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
}

void fill(void* buffer, std::size_t size) {
    std::uint64_t index = next_word.fetch_add((size + 7) / 8);
    auto* bytes = static_cast<unsigned char*>(buffer);
    for (std::size_t done = 0; done < size; done += 8, ++index) {
        const std::uint64_t word = splitmix64(index);
        std::memcpy(bytes + done, &word, size - done < 8 ? size - done : 8);
    }
}

}  // namespace

#if defined(_WIN32)
// BCryptGenRandom's own signature, spelt out: bcrypt.h declares it imported.
extern "C" __declspec(dllexport) long __stdcall BCryptGenRandom(void*, unsigned char* buffer, unsigned long size,
                                                                unsigned long) {
    fill(buffer, size);
    return 0;  // STATUS_SUCCESS
}
#else
namespace pi {

int fill_from_os_random(std::span<std::byte> bytes) noexcept {
    fill(bytes.data(), bytes.size());
    return 0;
}

}  // namespace pi
#endif
