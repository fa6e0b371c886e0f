// The decision from cpuid's and xgetbv's words, on the words of real CPUs
// and on those of one with each bit the decision needs taken away in turn.
// The bits are numbered here as the CPU's manuals number them, apart from
// the header's own names for them.
#include "os/x86_64_features.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using words = pi::x86_64_feature_words;

constexpr std::uint64_t bit(int n) { return std::uint64_t{1} << n; }

// An AMD EPYC (Zen 4) as Linux runs it: every bit that AVX-512 F and DQ need.
constexpr words zen4 = {.max_leaf = 0x1c, .leaf1_ecx = 0xfffa3203, .xcr0 = 0xe7, .leaf7_ebx = 0xf1bf07ab};

// Zen 4's words with bit n of one of them cleared.
template <class Word>
constexpr words without(Word words::*word, int n) {
    words w = zen4;
    w.*word &= ~static_cast<Word>(bit(n));
    return w;
}
constexpr words max_leaf(std::uint32_t leaf) {
    words w = zen4;
    w.max_leaf = leaf;
    return w;
}

TEST(X86Features, EachSetCountsOnlyWithTheCpusBitsAndTheStateTheSystemSaves) {
    const struct {
        const char* what;
        words given;
        bool avx2;
        bool avx512f_and_dq;
    } cases[] = {
        {"Zen 4, all set", zen4, true, true},
        {"qemu's max CPU: AVX2, no AVX-512", {0xd, 0xfed8320b, 0x21f, 0x1d843a9}, true, false},
        {"qemu's qemu64 CPU: no AVX", {0xd, 0x80002001, 0, 0}, false, false},
        {"OSXSAVE clear: XCR0 is not the system's word", without(&words::leaf1_ecx, 27), false, false},
        {"AVX clear", without(&words::leaf1_ecx, 28), false, false},
        {"XCR0 without the SSE state", without(&words::xcr0, 1), false, false},
        {"XCR0 without the upper halves of YMM", without(&words::xcr0, 2), false, false},
        {"XCR0 without the opmask state", without(&words::xcr0, 5), true, false},
        {"XCR0 without the upper halves of ZMM0-15", without(&words::xcr0, 6), true, false},
        {"XCR0 without ZMM16-31", without(&words::xcr0, 7), true, false},
        {"AVX-512 F and DQ without AVX2", without(&words::leaf7_ebx, 5), false, false},
        {"AVX-512 F without DQ", without(&words::leaf7_ebx, 17), true, false},
        {"AVX-512 DQ without F", without(&words::leaf7_ebx, 16), true, false},
        {"highest leaf 6: leaf 7's words are another leaf's", max_leaf(6), false, false},
        {"highest leaf 7", max_leaf(7), true, true},
    };
    for (const auto& c : cases) {
        const pi::x86_64_features features = pi::x86_64_features_of(c.given);
        EXPECT_EQ(features.avx2, c.avx2) << c.what;
        EXPECT_EQ(features.avx512f_and_dq, c.avx512f_and_dq) << c.what;
    }
}

}  // namespace
