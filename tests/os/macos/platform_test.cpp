// macOS's own pieces that take the system's call as a parameter: the random
// source's request in parts, and the SHA3 flag's names. Nothing here calls
// macOS, so they run in every build, no Mac running the tests here.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "os/macos/entropy_parts.hpp"
#include "os/macos/sha3_flag.hpp"

namespace {

// The parts asked for, each as its offset into the whole and its size.
struct part {
    std::size_t offset;
    std::size_t size;
    bool operator==(const part&) const = default;
};

struct entropy_case {
    std::size_t size;
    std::vector<part> parts;
};

class EntropyParts : public testing::TestWithParam<entropy_case> {};

INSTANTIATE_TEST_SUITE_P(MacosRandom, EntropyParts,
                         testing::Values(entropy_case{0, {}}, entropy_case{1, {{0, 1}}}, entropy_case{256, {{0, 256}}},
                                         entropy_case{257, {{0, 256}, {256, 1}}},
                                         // a generator's seed: 32 lanes of 16 bytes
                                         entropy_case{512, {{0, 256}, {256, 256}}},
                                         entropy_case{600, {{0, 256}, {256, 256}, {512, 88}}}),
                         [](const testing::TestParamInfo<entropy_case>& asked) {
                             return "Bytes" + std::to_string(asked.param.size);
                         });

TEST_P(EntropyParts, AreAskedInOrderAndNoneLongerThanTheSystemTakes) {
    std::vector<std::byte> bytes(GetParam().size);
    std::vector<part> asked;
    const int error = pi::fill_in_entropy_parts(bytes, [&](std::span<std::byte> piece) noexcept {
        asked.push_back({static_cast<std::size_t>(piece.data() - bytes.data()), piece.size()});
        return 0;
    });
    EXPECT_EQ(error, 0);
    EXPECT_EQ(asked, GetParam().parts);
}

TEST(MacosRandom, TheFirstFailedPartEndsTheRequestWithItsError) {
    std::vector<std::byte> bytes(600);
    int calls = 0;
    const int error = pi::fill_in_entropy_parts(bytes, [&](std::span<std::byte>) noexcept {
        return ++calls == 2 ? 5 : 0;  // EIO, on the second part
    });
    EXPECT_EQ(error, 5);
    EXPECT_EQ(calls, 2);
}

// What the system knows: each name with its value, or absent.
struct sha3_case {
    const char* described;
    std::optional<int> feat_sha3;     // hw.optional.arm.FEAT_SHA3, macOS 12 on
    std::optional<int> armv8_2_sha3;  // hw.optional.armv8_2_sha3, macOS 11 on
    bool has_sha3;
};

class Sha3Flags : public testing::TestWithParam<sha3_case> {};

INSTANTIATE_TEST_SUITE_P(MacosCpuFeatures, Sha3Flags,
                         testing::Values(sha3_case{"NewNameSaysYes", 1, 1, true},
                                         sha3_case{"NewNameSaysNoOverTheOld", 0, 1, false},
                                         sha3_case{"OldNameAloneSaysYes", std::nullopt, 1, true},
                                         sha3_case{"OldNameAloneSaysNo", std::nullopt, 0, false},
                                         sha3_case{"NewNameAloneSaysYes", 1, std::nullopt, true},
                                         sha3_case{"NeitherName", std::nullopt, std::nullopt, false}),
                         [](const testing::TestParamInfo<sha3_case>& known) {
                             return std::string{known.param.described};
                         });

TEST_P(Sha3Flags, DecideAsTheNewerNameWhereTheSystemHasIt) {
    const sha3_case known = GetParam();
    const bool has_sha3 = pi::sha3_from_flags([&](std::string_view name) -> std::optional<int> {
        if (name == "hw.optional.arm.FEAT_SHA3") return known.feat_sha3;
        if (name == "hw.optional.armv8_2_sha3") return known.armv8_2_sha3;
        ADD_FAILURE() << "asked for " << name;
        return std::nullopt;
    });
    EXPECT_EQ(has_sha3, known.has_sha3);
}

}  // namespace
