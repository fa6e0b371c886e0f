#include "fatal.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <new>
#include <string>
#include <thread>

#include "channel.hpp"
#include "ended_fast.hpp"
#include "pattern_matchers.hpp"
#include "release.hpp"

namespace {

using pi_test::ended_fast;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

std::string report_of(auto&& failing) {
    CaptureStderr();
    EXPECT_THROW(failing(), pi::thread_failure);
    return GetCapturedStderr();
}

std::string expected_head(const char* thread, int line) {
    return "thread '" + std::string(thread) + "' failed at tests/fatal_test.cpp:" + std::to_string(line) + ":";
}

TEST(FatalReport, NamesTheMainThreadAndThePlaceOfTheCheck) {
    const int line = __LINE__ + 1;
    const std::string report = report_of([] { pi::fail("what went wrong"); });
    EXPECT_THAT(report, testing::StartsWith(expected_head("main", line)));
    EXPECT_THAT(report, pi_test::MatchesPattern("[^\n]*:[0-9]+:\nwhat went wrong\n"));
}

TEST(FatalReport, NamesAnyOtherThreadUnnamed) {
    std::string report;
    int line = 0;
    std::thread{[&] {
        line = __LINE__ + 1;
        report = report_of([] { pi::fail("worker trouble"); });
    }}.join();
    EXPECT_THAT(report, testing::StartsWith(expected_head("<unnamed>", line)));
    EXPECT_THAT(report, testing::EndsWith(":\nworker trouble\n"));
}

TEST(FatalReport, ErrorResultsShowTheErrorByNameAlone) {
    auto [tx, rx] = pi::make_channel<std::uint64_t>();
    pi_test::release(std::move(rx));
    const std::string send_report = report_of([&sending = tx] { pi::must(sending.send(7'853'981'633)); });
    EXPECT_THAT(send_report,
                testing::EndsWith(":\na result that had to be a success held an error: send_error { .. }\n"));
    EXPECT_THAT(send_report, testing::Not(testing::HasSubstr("7853981633")));

    auto [tx2, rx2] = pi::make_channel<std::uint64_t>();
    pi_test::release(std::move(tx2));
    const int line = __LINE__ + 1;
    const std::string receive_report = report_of([&receiving = rx2] { pi::must(receiving.receive()); });
    EXPECT_THAT(receive_report, testing::StartsWith(expected_head("main", line)));
    EXPECT_THAT(receive_report,
                testing::EndsWith(":\na result that had to be a success held an error: receive_error\n"));
}

// The dying child's stdout is a file, fully buffered: what the failing main
// thread had written reaches it only through the flush.
TEST(FatalReportDeathTest, MainThreadFailureFlushesStdoutAndExits101) {
    // Named for the test binary, which the child runs too (forked, or started
    // anew on Windows): the unit test builds may run at once.
    const std::string binary = testing::internal::GetArgvs().front();
    const std::string written =
        testing::TempDir() + "fatal_test_stdout." + std::to_string(std::hash<std::string>{}(binary));
    std::remove(written.c_str());
    EXPECT_EXIT(
        {
            if (std::freopen(written.c_str(), "w", stdout) == nullptr) std::_Exit(2);
            pi::run_as_main([] {
                std::fputs("still buffered", stdout);
                pi::fail("main gave up");
            });
        },
        testing::ExitedWithCode(101), "failed at .*:\nmain gave up\n");
    std::ifstream file{written};
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>{file}, {}), "still buffered");
    std::remove(written.c_str());
}

// Writes its text to standard error when destroyed.
struct mark_when_destroyed {
    const char* text;
    ~mark_when_destroyed() { std::fputs(text, stderr); }
};

// A failed main thread ends the process where it stands: an exit handler, a
// static object's destructor and a worker that the end waited for would each
// leave a mark on standard error. The worker sleeps far longer than the end
// takes, so that only an end that waits for it lets it write.
TEST(FatalReportDeathTest, MainThreadFailureRunsNoExitHandlerAndWaitsForNoThread) {
    EXPECT_EXIT(
        {
            std::atexit([] { std::fputs("an exit handler ran\n", stderr); });
            static const mark_when_destroyed static_object{"a static object was destroyed\n"};
            std::thread{[] {
                std::this_thread::sleep_for(std::chrono::seconds(20));
                std::fputs("a worker was waited for\n", stderr);
            }}.detach();
            pi::run_as_main([] { pi::fail("main gave up"); });
        },
        testing::ExitedWithCode(101),
        testing::AllOf(testing::EndsWith(":\nmain gave up\n"), testing::Not(testing::HasSubstr("an exit handler")),
                       testing::Not(testing::HasSubstr("a static object")),
                       testing::Not(testing::HasSubstr("a worker"))));
}

TEST(FatalReport, WorkerFailureEndsOnlyThatThread) {
    CaptureStderr();
    bool after = false;
    std::thread{[&] {
        pi::run_as_worker([&] {
            pi::fail("only me");
            after = true;
        });
    }}.join();
    EXPECT_THAT(GetCapturedStderr(), testing::EndsWith(":\nonly me\n"));
    EXPECT_FALSE(after);
}

// A broken invariant ends the process at once, whatever NDEBUG, and names
// the check's place; one that holds does nothing.
TEST(BrokenInvariantDeathTest, ReportsWhatBrokeAndEndsAtOnce) {
    pi::check_invariant(true, "holds");
    const int line = __LINE__ + 1;
    auto broken = [] { pi::check_invariant(false, "two values at once"); };
    EXPECT_EXIT(broken(), ended_fast, expected_head("main", line) + ".*\nbroken invariant: two values at once\n");
}

// A size that no allocation can have, in a 32-bit address space as in a
// 64-bit one: the whole address space but one page, and the program itself
// takes more than a page of it. A multiple of every alignment asked for
// below, so that the allocator refuses it, not the rounding up to the
// alignment. Read at run time: GCC warns of a constant size above
// PTRDIFF_MAX, the largest that an object can have.
std::size_t huge() {
    const volatile std::size_t size = std::numeric_limits<std::size_t>::max() - 4095;
    return size;
}

TEST(AllocationFailureDeathTest, ReportsTheSizeAndEndsAtOnce) {
    EXPECT_EXIT(
        {
            void* never = ::operator new(huge());
            ::operator delete(never);
        },
        ended_fast, "memory allocation of " + std::to_string(huge()) + " bytes failed\n");
}

TEST(AllocationFailure, AlignedBlocksAreAlignedAndNothrowFormsStillReturnNull) {
    for (std::size_t alignment : {16u, 64u, 4096u}) {
        const std::align_val_t aligned{alignment};
        void* block = ::operator new(100, aligned);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignment, 0u) << alignment;
        ::operator delete(block, aligned);
    }
    EXPECT_EQ(::operator new(huge(), std::nothrow), nullptr);
    EXPECT_EQ(::operator new(huge(), std::align_val_t(64), std::nothrow), nullptr);
}

}  // namespace
