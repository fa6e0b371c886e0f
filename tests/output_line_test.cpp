#include "output_line.hpp"

#include <gtest/gtest.h>

#include <string>

#include "main.hpp"

namespace {

struct text_case {
    pi::hit_count total;
    const char* text;
};

TEST(OutputLine, EstimateTextTable) {
    const text_case cases[] = {
        {125'663'706'131, "3.1415926535891594\n"},
        {0, "0\n"},
        {39'999'999'996, "1\n"},
        {79'999'999'992, "2\n"},
        {159'999'999'984, "4\n"},
        {100'000'000'000, "2.50000000025\n"},
        {1, "0.0000000000250000000025\n"},
        {2, "0.000000000050000000005\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pi::output_line{pi::estimate(c.total)}.text(), c.text) << c.total;
    }
}

TEST(OutputLine, FitsAnyFiniteDouble) {
    EXPECT_EQ(pi::output_line{1.7976931348623157e308}.text().size(), 310u);
    EXPECT_EQ(pi::output_line{4.9406564584124654e-324}.text(), "0." + std::string(323, '0') + "5\n");
}

}  // namespace
