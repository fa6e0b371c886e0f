// The choice of a sampling path, on lists of stand-in paths that say
// whether they are supported.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sampling/sampling_path.hpp"

namespace {

bool supported() noexcept { return true; }
bool lacking() noexcept { return false; }
// The last path, the baseline, is never asked: it answers no here, so that a
// choice that asked it would also fall past it.
bool not_to_be_asked() noexcept {
    ADD_FAILURE() << "the last path was asked whether it is supported";
    return false;
}

std::uint64_t never_counted(pi::lane_states&, std::uint64_t) {
    ADD_FAILURE() << "a stand-in path was run";
    return 0;
}

TEST(WidestSupported, TakesTheFirstSupportedPathAndTheLastUnasked) {
    using answer = bool (*)() noexcept;
    const struct {
        const char* what;
        std::vector<answer> answers;  // widest first
        std::size_t chosen;
    } cases[] = {
        {"the baseline alone", {not_to_be_asked}, 0},
        {"the widest supported", {supported, supported, not_to_be_asked}, 0},
        {"the widest lacking, the next supported", {lacking, supported, not_to_be_asked}, 1},
        {"of two supported after a lacking one, the wider", {lacking, supported, supported, not_to_be_asked}, 1},
        {"a narrower one lacking after a supported one", {supported, lacking, not_to_be_asked}, 0},
        {"none supported but the baseline", {lacking, lacking, not_to_be_asked}, 2},
    };
    for (const auto& c : cases) {
        std::vector<std::string> names;
        for (std::size_t k = 0; k < c.answers.size(); ++k) names.push_back("path " + std::to_string(k));
        std::vector<pi::sampling_path> stand_ins;
        for (std::size_t k = 0; k < c.answers.size(); ++k)
            stand_ins.push_back({names[k], 1, c.answers[k], never_counted});
        std::vector<const pi::sampling_path*> list;
        for (const pi::sampling_path& path : stand_ins) list.push_back(&path);

        EXPECT_EQ(&pi::widest_supported(list), &stand_ins[c.chosen]) << c.what;
    }
}

}  // namespace
