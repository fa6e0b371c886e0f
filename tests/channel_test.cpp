#include "channel.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <thread>
#include <utility>
#include <variant>

namespace {

using namespace std::chrono_literals;
using pi::make_channel;

// Long enough for a thread that is about to block to reach its wait.
constexpr auto settle = 50ms;

TEST(Channel, SendReturnsOnlyOnceTheValueIsTaken) {
    auto [tx, rx] = make_channel<std::uint64_t>();
    std::atomic<bool> returned{false};
    std::thread sending{[&, tx = std::move(tx)]() mutable {
        EXPECT_TRUE(std::holds_alternative<pi::delivered>(tx.send(std::uint64_t{1} << 40)));
        returned = true;
    }};
    std::this_thread::sleep_for(settle);
    EXPECT_FALSE(returned) << "a send with no receiver completed";
    auto got = rx.receive();
    ASSERT_TRUE(std::holds_alternative<std::uint64_t>(got));
    EXPECT_EQ(std::get<std::uint64_t>(got), std::uint64_t{1} << 40);
    sending.join();
    EXPECT_TRUE(returned);
}

TEST(Channel, ReceiveWaitsForTheValue) {
    auto [tx, rx] = make_channel<int>();
    std::atomic<bool> offered{false};
    std::thread sending{[&, tx = std::move(tx)]() mutable {
        std::this_thread::sleep_for(settle);
        offered = true;
        EXPECT_TRUE(std::holds_alternative<pi::delivered>(tx.send(7)));
    }};
    auto got = rx.receive();
    EXPECT_TRUE(offered);
    EXPECT_EQ(std::get<int>(got), 7);
    sending.join();
}

// Each way a channel can lose one end, before or during the other end's wait.
TEST(Channel, ReceiverGoneBeforeSendHandsTheValueBack) {
    auto [tx, rx] = make_channel<int>();
    { auto gone = std::move(rx); }
    auto result = tx.send(42);
    ASSERT_TRUE(std::holds_alternative<pi::send_error<int>>(result));
    EXPECT_EQ(std::get<pi::send_error<int>>(result).value, 42);
}

TEST(Channel, ReceiverGoneDuringSendWakesTheSender) {
    auto [tx, rx] = make_channel<int>();
    std::optional<std::variant<pi::delivered, pi::send_error<int>>> result;
    std::thread sending{[&, tx = std::move(tx)]() mutable { result = tx.send(42); }};
    std::this_thread::sleep_for(settle);
    { auto gone = std::move(rx); }
    sending.join();
    ASSERT_TRUE(std::holds_alternative<pi::send_error<int>>(*result));
    EXPECT_EQ(std::get<pi::send_error<int>>(*result).value, 42);
}

TEST(Channel, SenderGoneBeforeReceiveFailsTheReceive) {
    auto [tx, rx] = make_channel<int>();
    { auto gone = std::move(tx); }
    EXPECT_TRUE(std::holds_alternative<pi::receive_error>(rx.receive()));
}

TEST(Channel, SenderGoneDuringReceiveWakesTheReceiver) {
    auto [tx, rx] = make_channel<int>();
    std::thread releasing{[tx = std::move(tx)]() mutable {
        std::this_thread::sleep_for(settle);
        auto gone = std::move(tx);
    }};
    EXPECT_TRUE(std::holds_alternative<pi::receive_error>(rx.receive()));
    releasing.join();
}

TEST(Channel, ReleasesAfterTheHandOverDisturbNeitherSide) {
    for (bool receiver_released_first : {true, false}) {
        auto [tx, rx] = make_channel<int>();
        std::optional<std::variant<pi::delivered, pi::send_error<int>>> sent;
        std::thread sending{[&, tx = std::move(tx)]() mutable {
            sent = tx.send(5);
            if (!receiver_released_first) {
                auto gone = std::move(tx);
            }
        }};
        auto got = rx.receive();
        if (receiver_released_first) {
            auto gone = std::move(rx);
        }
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

}  // namespace
