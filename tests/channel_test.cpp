#include "channel.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#if !defined(_WIN32)
#include <time.h>
#endif

#include "ended_fast.hpp"
#include "release.hpp"

namespace {

using namespace std::chrono_literals;
using pi::make_channel;

// How long a test watches for a call that must not return yet. A channel
// that wrongly let a blocked call return would do so within microseconds of
// the call, so 50 ms misses such a fault only if the calling thread is not
// run at all meanwhile; and the test cannot fail falsely, since a correct
// call never returns early.
constexpr auto watch = 50ms;

// One channel call, made on a thread of its own once the test's thread has
// seen that thread start. The call owns whatever channel end it captures,
// and releases it as the thread ends. Its state is under a mutex, watched
// through a condition variable: nothing else, so that it works alike with
// every C++ library.
template <class Result>
class call_on_thread {
public:
    template <class Call>
    explicit call_on_thread(Call call)
        : thread_{[this, call = std::move(call)]() mutable {
              set(started_);
              Result got = call();
              std::lock_guard guard{lock_};
              result_.emplace(std::move(got));
              changed_.notify_all();
          }} {
        std::unique_lock guard{lock_};
        changed_.wait(guard, [&] { return started_; });
    }
    ~call_on_thread() {
        if (thread_.joinable()) thread_.join();
    }
    call_on_thread(const call_on_thread&) = delete;
    call_on_thread& operator=(const call_on_thread&) = delete;

    // Whether the call returned within `watch` of its thread's start.
    bool returned_within_watch() {
        std::unique_lock guard{lock_};
        return changed_.wait_for(guard, watch, [&] { return result_.has_value(); });
    }
    // What the call returned, once it has.
    Result result() {
        thread_.join();
        return std::move(*result_);
    }

private:
    void set(bool& flag) {
        std::lock_guard guard{lock_};
        flag = true;
        changed_.notify_all();
    }

    std::mutex lock_;
    std::condition_variable changed_;
    bool started_ = false;
    std::optional<Result> result_;
    std::thread thread_;  // last: it runs once the rest exists
};

using send_result = std::variant<pi::delivered, pi::send_error<int>>;
using receive_result = std::variant<int, pi::receive_error>;

TEST(Channel, SendReturnsOnlyOnceTheValueIsTaken) {
    auto [tx, rx] = make_channel<std::uint64_t>();
    call_on_thread<std::variant<pi::delivered, pi::send_error<std::uint64_t>>> send{
        [tx = std::move(tx)]() mutable { return tx.send(std::uint64_t{1} << 40); }};
    EXPECT_FALSE(send.returned_within_watch()) << "a send with no receiver completed";
    auto got = rx.receive();
    ASSERT_TRUE(std::holds_alternative<std::uint64_t>(got));
    EXPECT_EQ(std::get<std::uint64_t>(got), std::uint64_t{1} << 40);
    EXPECT_TRUE(std::holds_alternative<pi::delivered>(send.result()));
}

TEST(Channel, ReceiveWaitsForTheValue) {
    auto [tx, rx] = make_channel<int>();
    call_on_thread<receive_result> receive{[rx = std::move(rx)]() mutable { return rx.receive(); }};
    EXPECT_FALSE(receive.returned_within_watch()) << "a receive with no sender completed";
    EXPECT_TRUE(std::holds_alternative<pi::delivered>(tx.send(7)));
    const receive_result got = receive.result();
    ASSERT_TRUE(std::holds_alternative<int>(got));
    EXPECT_EQ(std::get<int>(got), 7);
}

#if !defined(_WIN32)
// The calling thread's CPU time so far. (Not on Windows, whose thread times
// count in the scheduler's ticks of 15.6 ms, too coarse for `watch`.)
std::chrono::nanoseconds thread_cpu_time() {
    timespec now{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) != 0) ADD_FAILURE() << "no thread CPU clock";
    return std::chrono::seconds{now.tv_sec} + std::chrono::nanoseconds{now.tv_nsec};
}

// What a call spent: the CPU time of its thread, and the time it took.
struct spent {
    std::chrono::nanoseconds cpu;
    std::chrono::nanoseconds took;
};

template <class Call>
auto measured(Call call) {
    return [call = std::move(call)]() mutable {
        const auto began = std::chrono::steady_clock::now();
        const std::chrono::nanoseconds cpu_before = thread_cpu_time();
        call();
        return spent{thread_cpu_time() - cpu_before, std::chrono::steady_clock::now() - began};
    };
}

// A call that waits for the other end blocks in the system until it comes,
// and spends next to no CPU time on the wait: it never looks again and again.
TEST(Channel, AWaitingCallSpendsNextToNoCpuTime) {
    auto [late_sender, waiting_receiver] = make_channel<int>();
    auto [waiting_sender, late_receiver] = make_channel<int>();
    call_on_thread<spent> receive{
        measured([rx = std::move(waiting_receiver)]() mutable { static_cast<void>(rx.receive()); })};
    call_on_thread<spent> send{measured([tx = std::move(waiting_sender)]() mutable { static_cast<void>(tx.send(7)); })};
    EXPECT_FALSE(receive.returned_within_watch()) << "a receive with no sender completed";
    EXPECT_FALSE(send.returned_within_watch()) << "a send with no receiver completed";
    EXPECT_TRUE(std::holds_alternative<pi::delivered>(late_sender.send(7)));
    EXPECT_TRUE(std::holds_alternative<int>(late_receiver.receive()));
    for (const spent& call : {receive.result(), send.result()})
        EXPECT_LT(call.cpu, call.took / 10)
            << "a wait of " << call.took.count() << " ns took " << call.cpu.count() << " ns of CPU time";
}
#endif

// Each way a channel can lose one end, before or during the other end's wait.
TEST(Channel, ReceiverGoneBeforeSendHandsTheValueBack) {
    auto [tx, rx] = make_channel<int>();
    pi_test::release(std::move(rx));
    auto result = tx.send(42);
    ASSERT_TRUE(std::holds_alternative<pi::send_error<int>>(result));
    EXPECT_EQ(std::get<pi::send_error<int>>(result).value, 42);
}

// "During": the other end is released once its call has been under way for
// `watch` without returning. Released before the call waits, it gives the
// same outcome (see the tests above), so these cannot fail falsely.
TEST(Channel, ReceiverGoneDuringSendWakesTheSender) {
    auto [tx, rx] = make_channel<int>();
    call_on_thread<send_result> send{[tx = std::move(tx)]() mutable { return tx.send(42); }};
    EXPECT_FALSE(send.returned_within_watch()) << "a send with no receiver completed";
    pi_test::release(std::move(rx));
    const send_result result = send.result();
    ASSERT_TRUE(std::holds_alternative<pi::send_error<int>>(result));
    EXPECT_EQ(std::get<pi::send_error<int>>(result).value, 42);
}

TEST(Channel, SenderGoneBeforeReceiveFailsTheReceive) {
    auto [tx, rx] = make_channel<int>();
    pi_test::release(std::move(tx));
    EXPECT_TRUE(std::holds_alternative<pi::receive_error>(rx.receive()));
}

TEST(Channel, SenderGoneDuringReceiveWakesTheReceiver) {
    auto [tx, rx] = make_channel<int>();
    call_on_thread<receive_result> receive{[rx = std::move(rx)]() mutable { return rx.receive(); }};
    EXPECT_FALSE(receive.returned_within_watch()) << "a receive with no sender completed";
    pi_test::release(std::move(tx));
    EXPECT_TRUE(std::holds_alternative<pi::receive_error>(receive.result()));
}

TEST(Channel, ReleasesAfterTheHandOverDisturbNeitherSide) {
    for (bool receiver_released_first : {true, false}) {
        auto [tx, rx] = make_channel<int>();
        std::optional<std::variant<pi::delivered, pi::send_error<int>>> sent;
        std::thread sending{[&, tx = std::move(tx)]() mutable {
            sent = tx.send(5);
            if (!receiver_released_first) pi_test::release(std::move(tx));
        }};
        auto got = rx.receive();
        if (receiver_released_first) pi_test::release(std::move(rx));
        sending.join();
        EXPECT_EQ(std::get<int>(got), 5);
        EXPECT_TRUE(std::holds_alternative<pi::delivered>(*sent)) << receiver_released_first;
    }
}

TEST(Channel, EndsAreMoveOnly) {
    static_assert(!std::is_copy_constructible_v<pi::sender<int>>);
    static_assert(!std::is_copy_assignable_v<pi::receiver<int>>);
    static_assert(std::is_nothrow_move_constructible_v<pi::receiver<int>>);
    // Moving an end onto another releases the one it replaces.
    auto [tx_a, rx_a] = make_channel<int>();
    auto [tx_b, rx_b] = make_channel<int>();
    rx_a = std::move(rx_b);
    EXPECT_TRUE(std::holds_alternative<pi::send_error<int>>(tx_a.send(1)));
}

// A second call on an end, whatever became of the first, is a misuse: it ends
// the process at once, as a broken invariant, named where the channel checks
// it.
TEST(ChannelDeathTest, ASecondCallOnAnEndIsABrokenInvariant) {
    using second_call = void (*)();
    const struct {
        const char* what;
        second_call calls;
        const char* report;
    } cases[] = {
        {"a send after its value was taken",
         [] {
             auto [tx, rx] = make_channel<int>();
             std::thread receiving{[rx = std::move(rx)]() mutable { static_cast<void>(rx.receive()); }};
             static_cast<void>(tx.send(1));
             receiving.join();
             static_cast<void>(tx.send(2));
         },
         "send"},
        {"a send after its value came back",
         [] {
             auto [tx, rx] = make_channel<int>();
             pi_test::release(std::move(rx));
             static_cast<void>(tx.send(1));
             static_cast<void>(tx.send(2));
         },
         "send"},
        {"a receive after a value",
         [] {
             auto [tx, rx] = make_channel<int>();
             std::thread sending{[tx = std::move(tx)]() mutable { static_cast<void>(tx.send(1)); }};
             static_cast<void>(rx.receive());
             sending.join();
             static_cast<void>(rx.receive());
         },
         "receive"},
        {"a receive after a failed one",
         [] {
             auto [tx, rx] = make_channel<int>();
             pi_test::release(std::move(tx));
             static_cast<void>(rx.receive());
             static_cast<void>(rx.receive());
         },
         "receive"},
    };
    for (const auto& c : cases) {
        EXPECT_EXIT(c.calls(), pi_test::ended_fast,
                    "failed at src/channel.hpp:.*\nbroken invariant: a second " + std::string(c.report) +
                        "\\(\\) on one end of a channel\n")
            << c.what;
    }
}

}  // namespace
