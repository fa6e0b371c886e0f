// The main thread's collection, with stand-in workers whose every move the
// test decides.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <latch>
#include <memory>
#include <semaphore>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "detached_thread.hpp"
#include "fatal.hpp"
#include "main.hpp"
#include "pattern_matchers.hpp"

namespace {

using namespace std::chrono_literals;
using pi::hit_count;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// How long a test watches for something that must not happen yet: a stand-in
// delivering out of turn, the collection ending early. Either would follow
// its cause within microseconds, so 50 ms misses such a fault only if the
// threads involved are not run at all meanwhile; and no test can fail
// falsely by it, since with a correct collection the event never comes.
constexpr auto watch = 50ms;

enum class outcome { waiting, sending, delivered, send_failed, ended_early };

// Stand-in k, once let go, either sends k + 1 or ends without sending.
class stand_ins {
public:
    explicit stand_ins(std::vector<bool> ends_early)
        : ends_early_{std::move(ends_early)}, ended_{static_cast<std::ptrdiff_t>(ends_early_.size())} {
        for (std::size_t k = 0; k < size(); ++k) workers_.push_back(std::make_unique<one>());
    }
    ~stand_ins() { finish(); }

    std::size_t size() const { return ends_early_.size(); }
    static hit_count count_of(std::size_t k) { return k + 1; }

    pi::receiver<hit_count> launch() {
        const std::size_t k = launched_;
        auto [result, receipt] = pi::make_channel<hit_count>();
        pi::spawn_detached([this, k, result = std::move(result)]() mutable { body(k, std::move(result)); });
        ++launched_;
        launched_.notify_all();
        return std::move(receipt);
    }
    std::function<pi::receiver<hit_count>()> launcher() {
        return [this] { return launch(); };
    }

    void let_go(std::size_t k) { workers_[k]->go.release(); }
    outcome of(std::size_t k) const { return workers_[k]->state.load(); }
    std::size_t launched() const { return launched_; }
    // Waits until stand-in k has let go of `from`.
    void wait_while(std::size_t k, outcome from) const { workers_[k]->state.wait(from); }
    // Whether stand-in k's send returns within `watch`.
    bool send_returns_soon(std::size_t k) { return workers_[k]->send_returned.try_acquire_for(watch); }
    // Waits until every stand-in is launched.
    void wait_until_all_launched() const {
        for (std::size_t n = launched_; n < size(); n = launched_) launched_.wait(n);
    }
    // Waits until stand-in k has ended, with its sending end released.
    void wait_until_ended(std::size_t k) { workers_[k]->ended.acquire(); }

    // Lets every launched stand-in go, and waits until each has ended.
    void finish() {
        if (finished_) return;
        finished_ = true;
        for (std::size_t k = launched_; k < size(); ++k) ended_.count_down();  // never launched
        for (std::size_t k = 0; k < launched_; ++k) let_go(k);
        ended_.wait();
    }

private:
    struct one {
        std::counting_semaphore<> go{0};
        std::atomic<outcome> state{outcome::waiting};
        std::binary_semaphore send_returned{0};
        std::binary_semaphore ended{0};
    };

    void set(one& me, outcome now) {
        me.state = now;
        me.state.notify_all();
    }

    void body(std::size_t k, pi::sender<hit_count> given) {
        one& me = *workers_[k];
        struct on_exit {
            one& me;
            std::latch& ended;
            ~on_exit() {
                me.ended.release();
                ended.count_down();
            }
        } count_down{me, ended_};
        // Released before `count_down`, on every way out: once a stand-in
        // has signalled its end, its sending end is gone.
        pi::sender<hit_count> result = std::move(given);
        me.go.acquire();
        if (ends_early_[k]) {
            set(me, outcome::ended_early);
            pi::fail("stand-in ended early");
        }
        set(me, outcome::sending);
        auto sent = result.send(count_of(k));
        set(me, std::holds_alternative<pi::delivered>(sent) ? outcome::delivered : outcome::send_failed);
        me.send_returned.release();
        pi::must(std::move(sent));
    }

    std::vector<bool> ends_early_;
    std::vector<std::unique_ptr<one>> workers_;
    std::latch ended_;
    std::atomic<std::size_t> launched_ = 0;
    bool finished_ = false;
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

    void join() {
        if (thread_.joinable()) thread_.join();
    }
    bool failed() const { return failed_; }
    hit_count total() const { return total_; }
    // Whether the collection ends within `watch`.
    bool ends_soon() { return ended_.try_acquire_for(watch); }

private:
    void run(stand_ins& workers) {
        try {
            total_ = pi::collect(workers.size(), workers.launcher());
        } catch (const pi::thread_failure&) {
            failed_ = true;
        }
        ended_.release();
    }

    std::atomic<bool> failed_{false};
    std::binary_semaphore ended_{0};
    std::atomic<hit_count> total_{0};
    std::thread thread_;
};

TEST(Collect, LastLaunchedFinishingFirstIsCollectedLast) {
    stand_ins workers{std::vector<bool>(16, false)};
    collecting driver{workers};
    workers.let_go(15);
    workers.wait_while(15, outcome::waiting);
    EXPECT_FALSE(workers.send_returns_soon(15)) << "delivered before the fifteen launched before it";
    for (std::size_t k = 0; k < 15; ++k) {
        workers.let_go(k);
    }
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
    EXPECT_THAT(reports, pi_test::ContainsPattern("thread '<unnamed>' failed at src/main.cpp:[0-9]+:[0-9]+:\n"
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

TEST(Collect, RealWorkersGiveAQuarterDisc) {
    constexpr std::uint64_t points = 200'000;
    auto launch = [] {
        auto [result, receipt] = pi::make_channel<hit_count>();
        pi::spawn_detached([result = std::move(result)]() mutable { pi::worker(std::move(result), points); });
        return std::move(receipt);
    };
    const hit_count total = pi::collect(16, launch);
    EXPECT_NEAR(static_cast<double>(total) / (16 * points), M_PI / 4, 5 * std::sqrt(0.17 / (16 * points)));
}

TEST(Worker, ASendToAReleasedReceiverEndsTheWorkerWithAReport) {
    auto [result, receipt] = pi::make_channel<hit_count>();
    { auto gone = std::move(receipt); }
    CaptureStderr();
    std::thread{[result = std::move(result)]() mutable {
        pi::run_as_worker([&] { pi::worker(std::move(result), 1000); });
    }}.join();
    EXPECT_THAT(
        GetCapturedStderr(),
        pi_test::MatchesPattern("thread '<unnamed>' failed at src/main.cpp:[0-9]+:[0-9]+:\n"
                                "a result that had to be a success held an error: send_error \\{ \\.\\. \\}\n"));
}

}  // namespace
