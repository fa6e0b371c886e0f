/*
 * Checks how an estimate becomes text and how a line is printed. The first tests compare text()
 * directly; the others have print_to() set up one kind of standard output and examine the outcome:
 * failure, text read and report.
 */
#include "output_line.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "main.hpp"
#include "os/standard_output.hpp"
#include "pattern_matchers.hpp"

namespace {

struct text_case {
    pi::hit_count total;
    const char* text;
};

TEST(OutputLine, EstimateTextTable) {
    // One unit of the estimate is 39'999'999'996 hits, so 159'999'999'984 give 4, and a single hit
    // gives 2.50000000025e-11, written without an exponent.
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
    // 309 digits and the line break.
    EXPECT_EQ(pi::output_line{1.7976931348623157e308}.text().size(), 310u);
    // One digit, 5, is enough to identify the smallest positive double; it stands at the 324th
    // decimal place.
    EXPECT_EQ(pi::output_line{4.9406564584124654e-324}.text(), "0." + std::string(323, '0') + "5\n");
}

// print_line() with standard output a pipe, a pipe whose reader has gone,
// or none at all, as each system makes them (tests/os/<system>/).
TEST(PrintLine, WritesTheLineInOneWrite) {
    const pi_test::print_outcome outcome = pi_test::print_to(pi_test::standard_output::pipe);
    EXPECT_FALSE(outcome.failed);
    EXPECT_EQ(outcome.read, "3.5\n");
}

TEST(PrintLine, NoStandardOutputIsNotAFailure) {
    const pi_test::print_outcome outcome = pi_test::print_to(pi_test::standard_output::none);
    EXPECT_FALSE(outcome.failed);
    EXPECT_EQ(outcome.report, "");
}

TEST(PrintLine, AReaderThatHasGoneFailsTheThread) {
    const pi_test::print_outcome outcome = pi_test::print_to(pi_test::standard_output::pipe_without_reader);
    EXPECT_TRUE(outcome.failed);
    // Line and column stay open, so moving the failing call within its source keeps this valid.
    EXPECT_THAT(outcome.report, pi_test::MatchesPattern("thread 'main' failed at src/output_line.cpp:[0-9]+:[0-9]+:\n"
                                                        "failed printing to stdout: " +
                                                        std::string(pi_test::reader_gone_error) + "\n"));
}

}  // namespace
