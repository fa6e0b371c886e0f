// The main thread's collection: with scripted receiving ends, the order of
// every receive and release; with stand-in workers whose every move the test
// decides, the hand-over across threads.
#include "collection.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <variant>
#include <vector>

#include "channel.hpp"
#include "detached_thread.hpp"
#include "fatal.hpp"
#include "main.hpp"
#include "pattern_matchers.hpp"

namespace {

using namespace std::chrono_literals;
using pi::hit_count;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// --- The order of receives and releases

// A receiving end that writes what is done with it to a log: "receive k"
// and "release k". Its receive gives k + 1, or fails for the entry that
// `failing` names.
class scripted_receiver {
public:
    scripted_receiver(std::size_t k, std::size_t failing, std::vector<std::string>& log)
        : k_{k}, failing_{failing}, log_{&log} {}
    scripted_receiver(scripted_receiver&& other) noexcept
        : k_{other.k_}, failing_{other.failing_}, log_{std::exchange(other.log_, nullptr)} {}
    scripted_receiver& operator=(scripted_receiver&&) = delete;
    ~scripted_receiver() {
        if (log_ != nullptr) log_->push_back("release " + std::to_string(k_));
    }

    std::variant<hit_count, pi::receive_error> receive() {
        log_->push_back("receive " + std::to_string(k_));
        if (k_ == failing_) return pi::receive_error{};
        return k_ + 1;
    }

private:
    std::size_t k_;
    std::size_t failing_;
    std::vector<std::string>* log_;
};

// What collect() takes as a receiving end, and what it does not compile with.
template <class Result, bool Copyable = false>
struct end_giving {
    std::conditional_t<Copyable, int, std::unique_ptr<int>> held;
    Result receive();
};
struct unnamed_error {};
static_assert(pi::receiving_end<pi::receiver<hit_count>>);
static_assert(pi::receiving_end<scripted_receiver>);
static_assert(!pi::receiving_end<end_giving<std::variant<hit_count, pi::receive_error>, true>>, "a copyable end");
static_assert(!pi::receiving_end<end_giving<std::variant<hit_count, unnamed_error>>>, "an error without a name");
static_assert(!pi::receiving_end<end_giving<std::variant<int, pi::receive_error>>>, "a count narrower than 64 bits");
static_assert(!pi::receiving_end<end_giving<hit_count>>, "a receive that cannot fail");

std::vector<std::string> receive_and_release(std::size_t from, std::size_t to) {
    std::vector<std::string> log;
    for (std::size_t k = from; k < to; ++k) {
        log.push_back("receive " + std::to_string(k));
        log.push_back("release " + std::to_string(k));
    }
    return log;
}

std::vector<std::string> release(std::size_t from, std::size_t to) {
    std::vector<std::string> log;
    for (std::size_t k = from; k < to; ++k) log.push_back("release " + std::to_string(k));
    return log;
}

std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(Collect, ReceivesAndReleasesEachEntryInLaunchOrder) {
    constexpr std::size_t none = 99;
    const struct {
        const char* what;
        std::size_t failing_receive;  // the entry whose receive fails
        std::size_t failing_launch;   // the launch call that fails
        std::vector<std::string> log;
    } cases[] = {
        {"every receive succeeds", none, none, receive_and_release(0, 16)},
        {"the first receive fails", 0, none, concat({"receive 0"}, release(0, 16))},
        {"receive 3 fails", 3, none, concat(concat(receive_and_release(0, 3), {"receive 3"}), release(3, 16))},
        {"the last receive fails", 15, none, concat(receive_and_release(0, 15), {"receive 15", "release 15"})},
        {"the first launch fails", none, 0, {}},
        {"launch 7 fails", none, 7, release(0, 7)},
        {"the last launch fails", none, 15, release(0, 15)},
    };
    for (const auto& c : cases) {
        std::vector<std::string> log;
        std::size_t calls = 0;
        auto launch = [&] {
            if (calls == c.failing_launch) pi::fail("failed to spawn thread: stand-in");
            return scripted_receiver{calls++, c.failing_receive, log};
        };
        CaptureStderr();
        bool failed = false;
        hit_count total = 0;
        try {
            total = pi::collect(16, launch);
        } catch (const pi::thread_failure&) {
            failed = true;
        }
        const std::string report = GetCapturedStderr();
        EXPECT_EQ(log, c.log) << c.what;
        EXPECT_EQ(failed, c.failing_receive != none || c.failing_launch != none) << c.what;
        if (!failed) {
            EXPECT_EQ(total, 16u * 17u / 2u) << c.what;
        }
        if (c.failing_receive != none) {
            EXPECT_THAT(report,
                        pi_test::MatchesPattern("thread 'main' failed at tests/collection_test.cpp:[0-9]+:[0-9]+:\n"
                                                "a result that had to be a success held an error: "
                                                "receive_error\n"))
                << c.what;
        }
    }
}

// --- The hand-over across threads

// How long a test watches for something that must not happen yet: a stand-in
// delivering out of turn, the collection ending early. Either would follow
// its cause within microseconds, so 50 ms misses such a fault only if the
// threads involved are not run at all meanwhile; and no test can fail
// falsely by it, since with a correct collection the event never comes.
constexpr auto watch = 50ms;

enum class outcome { waiting, sending, delivered, send_failed, ended_early };

// Sixteen stand-in workers on threads of their own. Stand-in k, once let
// go, either sends k + 1 or ends without sending. All of their state is
// under one lock, and every change to it wakes every waiter, each of which
// waits for its own condition: a mutex and a condition variable, nothing
// else, so that the scaffolding works alike with every C++ library.
class stand_ins {
public:
    explicit stand_ins(std::vector<bool> ends_early) : ends_early_{std::move(ends_early)}, each_(ends_early_.size()) {}
    ~stand_ins() { finish(); }
    stand_ins(const stand_ins&) = delete;
    stand_ins& operator=(const stand_ins&) = delete;

    std::size_t size() const { return ends_early_.size(); }
    static hit_count count_of(std::size_t k) { return k + 1; }

    pi::receiver<hit_count> launch() {
        auto [result, receipt] = pi::make_channel<hit_count>();
        const std::size_t k = launched();
        pi::spawn_detached([this, k, result = std::move(result)]() mutable { body(k, std::move(result)); });
        change([&] { ++launched_; });
        return std::move(receipt);
    }

    void let_go(std::size_t k) {
        change([&] { each_[k].go = true; });
    }
    outcome of(std::size_t k) {
        std::lock_guard guard{lock_};
        return each_[k].state;
    }
    std::size_t launched() {
        std::lock_guard guard{lock_};
        return launched_;
    }
    // Waits until stand-in k has left `from`.
    void wait_while(std::size_t k, outcome from) {
        wait([&] { return each_[k].state != from; });
    }
    // Whether stand-in k's send returns within `watch`.
    bool send_returns_soon(std::size_t k) {
        std::unique_lock guard{lock_};
        return changed_.wait_for(guard, watch, [&] { return each_[k].send_returned; });
    }
    void wait_until_all_launched() {
        wait([&] { return launched_ == size(); });
    }
    // Waits until stand-in k has ended, with its sending end released.
    void wait_until_ended(std::size_t k) {
        wait([&] { return each_[k].ended; });
    }

    // Lets every launched stand-in go, and waits until each has ended.
    void finish() {
        change([&] {
            for (std::size_t k = 0; k < launched_; ++k) each_[k].go = true;
        });
        wait([&] {
            std::size_t ended = 0;
            for (const one& it : each_) ended += it.ended ? 1 : 0;
            return ended == launched_;
        });
    }

private:
    struct one {
        bool go = false;
        outcome state = outcome::waiting;
        bool send_returned = false;
        bool ended = false;
    };

    // Changes the state under the lock and wakes every waiter; the wake-up
    // is sent before the lock is let go, so that no waiter can see the end
    // of a stand-in and destroy this object before the stand-in is done
    // with it.
    template <class Change>
    void change(Change what) {
        std::lock_guard guard{lock_};
        what();
        changed_.notify_all();
    }
    template <class Condition>
    void wait(Condition condition) {
        std::unique_lock guard{lock_};
        changed_.wait(guard, condition);
    }

    void body(std::size_t k, pi::sender<hit_count> given) {
        struct on_exit {
            stand_ins& all;
            std::size_t k;
            ~on_exit() {
                all.change([&] { all.each_[k].ended = true; });
            }
        } signal_end{*this, k};
        // Released before `signal_end`, on every way out: once a stand-in
        // has signalled its end, its sending end is gone.
        pi::sender<hit_count> result = std::move(given);
        wait([&] { return each_[k].go; });
        if (ends_early_[k]) {
            change([&] { each_[k].state = outcome::ended_early; });
            pi::fail("stand-in ended early");
        }
        change([&] { each_[k].state = outcome::sending; });
        auto sent = result.send(count_of(k));
        change([&] {
            each_[k].state = std::holds_alternative<pi::delivered>(sent) ? outcome::delivered : outcome::send_failed;
            each_[k].send_returned = true;
        });
        pi::must(std::move(sent));
    }

    const std::vector<bool> ends_early_;
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<one> each_;
    std::size_t launched_ = 0;
};

hit_count sum_of_counts(std::size_t n) { return n * (n + 1) / 2; }

// The driver's collection on a thread of its own, once all its stand-ins are
// launched, so that the test can move them meanwhile.
class collecting {
public:
    explicit collecting(stand_ins& workers) : thread_{[this, &workers] { run(workers); }} {
        workers.wait_until_all_launched();
    }
    ~collecting() { join(); }
    collecting(const collecting&) = delete;
    collecting& operator=(const collecting&) = delete;

    void join() {
        if (thread_.joinable()) thread_.join();
    }
    // Once joined: how the collection ended.
    bool failed() const { return failed_; }
    hit_count total() const { return total_; }
    // Whether the collection ends within `watch`.
    bool ends_soon() {
        std::unique_lock guard{lock_};
        return ended_changed_.wait_for(guard, watch, [&] { return ended_; });
    }

private:
    void run(stand_ins& workers) {
        try {
            total_ = pi::collect(workers.size(), [&] { return workers.launch(); });
        } catch (const pi::thread_failure&) {
            failed_ = true;
        }
        std::lock_guard guard{lock_};
        ended_ = true;
        ended_changed_.notify_all();
    }

    bool failed_ = false;
    hit_count total_ = 0;
    std::mutex lock_;
    std::condition_variable ended_changed_;
    bool ended_ = false;
    std::thread thread_;  // last: it runs once the rest exists
};

TEST(Collect, LastLaunchedFinishingFirstIsCollectedLast) {
    stand_ins workers{std::vector<bool>(16, false)};
    collecting driver{workers};
    workers.let_go(15);
    workers.wait_while(15, outcome::waiting);
    EXPECT_FALSE(workers.send_returns_soon(15)) << "delivered before the fifteen launched before it";
    for (std::size_t k = 0; k < 15; ++k) workers.let_go(k);
    driver.join();
    EXPECT_FALSE(driver.failed());
    EXPECT_EQ(driver.total(), sum_of_counts(16));
    workers.finish();
    for (std::size_t k = 0; k < 16; ++k) EXPECT_EQ(workers.of(k), outcome::delivered) << k;
}

TEST(Collect, AWorkerEndingEarlyFailsItsReceiveOnlyInItsTurn) {
    std::vector<bool> ends_early(16, false);
    ends_early[3] = true;
    stand_ins workers{ends_early};
    CaptureStderr();
    collecting driver{workers};
    workers.let_go(3);
    workers.wait_until_ended(3);
    EXPECT_FALSE(driver.ends_soon()) << "the driver waits on worker 0 first";
    for (std::size_t k = 0; k < 3; ++k) workers.let_go(k);
    driver.join();
    EXPECT_TRUE(driver.failed());
    workers.finish();
    for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(workers.of(k), outcome::delivered) << k;
    for (std::size_t k = 4; k < 16; ++k) EXPECT_EQ(workers.of(k), outcome::send_failed) << k;
    const std::string reports = GetCapturedStderr();
    EXPECT_THAT(reports, testing::HasSubstr("stand-in ended early\n"));
    EXPECT_THAT(reports,
                pi_test::ContainsPattern("thread '<unnamed>' failed at tests/collection_test.cpp:[0-9]+:[0-9]+:\n"
                                         "a result that had to be a success held an error: receive_error\n"));
}

TEST(Collect, TheAwaitedWorkerEndingEarlyWakesTheDriverAtOnce) {
    std::vector<bool> ends_early(16, false);
    ends_early[0] = true;
    stand_ins workers{ends_early};
    CaptureStderr();
    collecting driver{workers};
    EXPECT_FALSE(driver.ends_soon()) << "the driver waits on worker 0";
    workers.let_go(0);
    driver.join();  // with every other stand-in still held back
    EXPECT_TRUE(driver.failed());
    workers.finish();
    GetCapturedStderr();
    for (std::size_t k = 1; k < 16; ++k) EXPECT_EQ(workers.of(k), outcome::send_failed) << k;
}

TEST(Collect, ALaunchFailingReleasesWhatWasLaunched) {
    for (std::size_t failing_call : {0u, 1u, 7u, 15u}) {
        stand_ins workers{std::vector<bool>(16, false)};
        std::size_t calls = 0;
        auto launch = [&] {
            if (calls++ == failing_call) pi::fail("failed to spawn thread: stand-in");
            return workers.launch();
        };
        CaptureStderr();
        EXPECT_THROW(pi::collect(16, launch), pi::thread_failure);
        EXPECT_EQ(workers.launched(), failing_call);
        workers.finish();
        GetCapturedStderr();
        for (std::size_t k = 0; k < failing_call; ++k) {
            EXPECT_EQ(workers.of(k), outcome::send_failed) << failing_call << ", " << k;
        }
    }
}

}  // namespace
