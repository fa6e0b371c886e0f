// The Linux streams: a write that the system refuses, through the program's
// own write to standard output, on /dev/full, which Linux keeps full.
#include "os/streams.hpp"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "os/posix/standard_output.hpp"

namespace {

TEST(LinuxStreams, AFullDiskFailsTheLineWithTheSystemsError) {
    const int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    const pi_test::print_outcome outcome = pi_test::print_to_descriptor(full);
    close(full);
    EXPECT_TRUE(outcome.failed);
    EXPECT_THAT(outcome.report,
                testing::EndsWith("failed printing to stdout: No space left on device (os error 28)\n"));
}

}  // namespace
