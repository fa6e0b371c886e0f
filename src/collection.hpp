#pragma once
// collect: the main thread's part of the hand-over.
//
// collect(workers, launch) calls launch() `workers` times in a row and keeps
// each receiving end it returns, in a launched_receivers list. Only once all
// are launched does it receive, from one entry after the other in launch
// order, each a blocking receive with no time limit: a worker that finishes
// before its turn waits in its send. Each entry is taken out of the list for
// its one receive and released right after it, before the next receive. The
// sum of the counts is returned.
//
// A receive that fails is checked with must() at `at`, the caller's place, and
// fails the calling thread; so does a failure inside launch(). On either way
// out, the entries not yet released go in launch order (launched_receivers
// below), then the list's storage is freed; the workers behind them find
// their sends failed.
//
// A receiving end is any type that satisfies receiving_end below: the
// channel's receiver (channel.hpp), or a test's stand-in.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "fatal.hpp"
#include "position.hpp"

namespace pi {

// A receive's result: a count, or the named error (fatal.hpp) of a receive
// that failed.
template <class Result>
inline constexpr bool is_count_or_error = false;
template <named_error Error>
inline constexpr bool is_count_or_error<std::variant<std::uint64_t, Error>> = true;
template <class Result>
concept count_or_error = is_count_or_error<Result>;

// What collect() needs of a receiving end: move-only, its receive() giving a
// count or a named error. What no concept can check, it needs too: the
// destructor releases the end, a moved-from end releases nothing, and
// receive() is called once.
template <class Receiver>
concept receives_count_or_error = requires(Receiver end) {
    { end.receive() } -> count_or_error;
};
template <class Receiver>
concept receiving_end =
    std::move_constructible<Receiver> && !std::copy_constructible<Receiver> && receives_count_or_error<Receiver>;

// The receiving ends, in launch order. Storage for all of them is obtained
// once, at construction, and never grows. Each entry is taken out at most
// once; the entries still held when the list goes are released front to
// back, whatever order std::vector would destroy them in.
template <receiving_end Receiver>
class launched_receivers {
public:
    explicit launched_receivers(std::size_t size) { entries_.reserve(size); }
    launched_receivers(const launched_receivers&) = delete;
    launched_receivers& operator=(const launched_receivers&) = delete;
    ~launched_receivers() {
        for (Receiver& entry : entries_) release(std::move(entry));
    }

    void append(Receiver entry) { entries_.push_back(std::move(entry)); }
    std::size_t size() const noexcept { return entries_.size(); }
    // Entry k, which the list no longer holds.
    Receiver take(std::size_t k) noexcept { return std::move(entries_[k]); }

private:
    static void release(Receiver entry) noexcept { static_cast<void>(entry); }

    std::vector<Receiver> entries_;
};

// What collect() needs of its launcher: each call starts a worker and gives
// its receiving end.
template <class Launch>
concept launcher = std::invocable<Launch&> && receiving_end<std::invoke_result_t<Launch&>>;

template <launcher Launch>
std::uint64_t collect(std::size_t workers, Launch launch, position at = {}) {
    launched_receivers<std::invoke_result_t<Launch&>> receivers{workers};
    for (std::size_t index = 0; index < workers; ++index) receivers.append(launch());

    std::uint64_t total = 0;
    for (std::size_t k = 0; k < receivers.size(); ++k) {
        // The taken entry is released at the end of this statement.
        total += must(receivers.take(k).receive(), at);
    }
    return total;
}

}  // namespace pi
