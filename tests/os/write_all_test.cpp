// Every way a write can end, on a stream that the test scripts: each entry
// of a script is what one attempt does.
#include "os/write_all.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "output_line.hpp"

namespace {

using pi::write_attempt;
using pi::write_failure;

constexpr write_attempt taken(std::size_t n) { return {.taken = n}; }
constexpr write_attempt interrupted() { return {.interrupted = true}; }
constexpr write_attempt refused(int code) { return {.error = code}; }

// Each script is played against the four bytes "3.5\n". In "a part, then nothing", taken(3) sends
// out "3.5", the next attempt is offered "\n" and takes 0, and the write ends with error 0 and 3
// bytes written. An interruption is no failure: the same rest is offered again.
TEST(WriteAll, EachWayAnAttemptCanEnd) {
    const struct {
        const char* what;
        std::vector<write_attempt> script;
        std::optional<write_failure> failure;
        std::string out;  // what went out, in order
    } cases[] = {
        {"whole at once", {taken(4)}, std::nullopt, "3.5\n"},
        {"in parts", {taken(1), taken(2), taken(1)}, std::nullopt, "3.5\n"},
        {"interrupted, then whole", {interrupted(), interrupted(), taken(4)}, std::nullopt, "3.5\n"},
        {"interrupted between parts", {taken(2), interrupted(), taken(2)}, std::nullopt, "3.5\n"},
        {"nothing taken, no error", {taken(0)}, write_failure{0, 0}, ""},
        {"a part, then nothing", {taken(3), taken(0)}, write_failure{0, 3}, "3.5"},
        {"refused", {refused(28)}, write_failure{28, 0}, ""},
        {"a part, then refused", {taken(1), refused(32)}, write_failure{32, 1}, "3"},
        {"more taken than given", {taken(9)}, std::nullopt, "3.5\n"},
    };
    for (const auto& c : cases) {
        std::size_t attempts = 0;
        std::string out;
        const auto failure = pi::write_all(std::string_view{"3.5\n"}, [&](std::string_view rest) {
            // An attempt past the script is refused, so that a loop that would spin ends.
            const write_attempt next = attempts < c.script.size() ? c.script[attempts] : refused(-1);
            ++attempts;
            // substr stops at the end of the text, so taken(9) on four bytes adds just those four.
            out.append(rest.substr(0, next.taken));
            return next;
        });
        // An equal count shows that the write neither gave up before the script's end nor tried
        // again after an attempt that should have ended it.
        EXPECT_EQ(attempts, c.script.size()) << c.what;
        EXPECT_EQ(failure.has_value(), c.failure.has_value()) << c.what;
        // A failure on one side only is already reported by the has_value() check, and has nothing
        // to compare.
        if (failure && c.failure) {
            EXPECT_EQ(failure->error, c.failure->error) << c.what;
            EXPECT_EQ(failure->written, c.failure->written) << c.what;
        }
        EXPECT_EQ(out, c.out) << c.what;
    }
}

// Error 0 has no system message to show, so the text gives the bytes written out of the total,
// here 3 of 4.
TEST(WriteAll, AWriteThatTookNothingSaysHowFarItGot) {
    EXPECT_EQ(pi::write_failure_text({0, 0}, 4), "the system took 0 of 4 bytes and then none, without an error");
    EXPECT_EQ(pi::write_failure_text({0, 3}, 4), "the system took 3 of 4 bytes and then none, without an error");
}

}  // namespace
