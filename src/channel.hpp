#pragma once
// A rendezvous channel: one sending end, one receiving end, no buffer.
//
// make_channel<T>() makes the two ends together. A value passes only when the
// sender and the receiver meet: sender::send() blocks until the receiver has
// taken the value, receiver::receive() until a value is offered, neither with
// a time limit. A channel carries one value: each call is made at most once
// on an end, and each end is used by one thread at a time (each method says
// what it may meet). A second call on an end is a misuse, a broken invariant
// of the caller's, and ends the process as one does (check_invariant,
// fatal.hpp), whatever the first call's outcome.
//
// Releasing an end (its destructor, or a move onto it) disconnects the channel
// and wakes the thread blocked on the other end. A hand-over that has happened
// stays done: a release after it disturbs neither the value received nor the
// completed send.
//
// The ends are move-only; a moved-from end holds nothing and releases nothing,
// and no call may be made on it. The shared record lives until both ends are
// released, and is freed by the second release, whichever end that is.
//
// Memory ordering: all of the record's state is read and written under its
// mutex, which the compiler checks (PI_GUARDED_BY, mutex.hpp), so everything
// the sender did before send() happens-before the return of the receive()
// that takes the value.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>

#include "fatal.hpp"
#include "mutex.hpp"

namespace pi {

struct delivered {};

template <class T>
struct send_error {
    static constexpr std::string_view name = "send_error { .. }";
    T value;
};

struct receive_error {
    static constexpr std::string_view name = "receive_error";
};

namespace channel_detail {

// Where a record's one hand-over stands, under `lock`:
//
//   state    the slot  entered when
//   idle     empty     the record is made
//   offered  full      send() offers its value, the receiver held
//   ended    empty     a call ends the hand-over: receive() takes the offered
//                      value, send() hands its value back, or receive() fails
//
//   idle     -- send(), receiver held ------->  offered
//   idle     -- send(), receiver gone ------->  ended, the value sent back at once
//   idle     -- receive(), sender gone ------>  ended, the receive failed, at
//                                               once or once the release wakes it
//   offered  -- receive() ------------------->  ended, the value taken; the
//                                               send() wakes to `delivered`
//   offered  -- receiver released, send() -->  ended, the value sent back
//
// Only the calls move it, each call once, and only forward: send() begins
// in idle alone and receive() in idle or offered alone, so a call that finds
// another state is a second call on its end (checked, at its start). A
// release changes only its end's flag, `sender_held` or `receiver_held`;
// once either is false the channel is disconnected, for good.
// Invariants: the slot is full in offered alone, which lasts only while a
// send() waits in it, so never once the sender is gone; while a send() waits,
// only a receive() that takes its value ends the hand-over, so only a
// receive() makes a send() succeed; the record is freed only when neither
// end holds it.
//
// The wake-ups that cannot happen. A wait's loop rules out the first of each
// (a spurious wake-up of the condition waits again); the others are checked
// where the wait ends, in every build (check_invariant, fatal.hpp):
//   sender     woken to neither the hand-over ended nor the receiver gone;
//              to the hand-over ended with its value still in the slot;
//              to the receiver gone with its value no longer offered
//   receiver   woken to neither a value offered nor the sender gone;
//              to a value offered but not in the slot, or offered by a
//              sender that is gone;
//              to the sender gone with the hand-over past idle
enum class hand_over : std::uint8_t { idle, offered, ended };

template <class T>
struct record {
    mutex lock;
    condition changed;
    hand_over state PI_GUARDED_BY(lock) = hand_over::idle;
    std::optional<T> slot PI_GUARDED_BY(lock);  // the offered value
    bool sender_held PI_GUARDED_BY(lock) = true;
    bool receiver_held PI_GUARDED_BY(lock) = true;
};

enum class side : std::uint8_t { sending, receiving };

// What both ends share: their hold on the record, given up on every way out
// of the end's scope.
template <class T, side Side>
class end {
public:
    // Takes over what `other` holds; `other` then holds nothing.
    end(end&& other) noexcept = default;
    // Releases what this end holds, as the destructor does, and takes over
    // what `other` holds. A no-op onto itself.
    end& operator=(end&& other) noexcept {
        if (this != &other) {
            release();
            shared_ = std::move(other.shared_);
        }
        return *this;
    }
    // Releases the end: the other end's thread, if it is blocked, wakes to
    // find this end gone. Never blocks but on the record's mutex, and may
    // run while the other end's call is under way on another thread.
    ~end() { release(); }

protected:
    explicit end(std::shared_ptr<record<T>> shared) noexcept : shared_{std::move(shared)} {}
    record<T>& shared() const noexcept { return *shared_; }

private:
    static void let_go(record<T>& r) noexcept {
        const mutex_lock held{r.lock};
        if constexpr (Side == side::sending) {
            r.sender_held = false;
        } else {
            r.receiver_held = false;
        }
    }

    void release() noexcept {
        if (!shared_) return;
        let_go(*shared_);
        // Wakes the other end, if it waits, to find this one gone. Outside
        // the lock, so that it does not wake only to block on the mutex; the
        // record stays alive until the reset below, so the notify is safe.
        shared_->changed.notify_all();
        shared_.reset();  // frees the record if the other end is gone too
    }

    std::shared_ptr<record<T>> shared_;
};

}  // namespace channel_detail

template <class T>
class receiver;

template <class T>
class sender : channel_detail::end<T, channel_detail::side::sending> {
public:
    // Offers `value` and blocks, with no time limit, until the receiver has
    // taken it: `delivered`. Once the receiving end is released with the
    // value not taken, before the call or during it, the value comes back
    // untouched in `send_error`. At most once on an end: a second call ends
    // the process as a broken invariant. Everything the calling thread did
    // before the call happens-before the return of the receive() that takes
    // it.
    std::variant<delivered, send_error<T>> send(T value) {
        using channel_detail::hand_over;
        auto& r = this->shared();
        const mutex_lock held{r.lock};
        check_invariant(r.state == hand_over::idle, "a second send() on one end of a channel");
        // The receiver is already gone: nothing could ever take the value,
        // so it goes back without being offered.
        if (!r.receiver_held) {
            r.state = hand_over::ended;
            return send_error<T>{std::move(value)};
        }
        r.slot.emplace(std::move(value));
        r.state = hand_over::offered;
        // Under the lock, since the wait below lets it go at once.
        r.changed.notify_all();
        while (r.state != hand_over::ended && r.receiver_held) r.changed.wait(r.lock);
        if (r.state == hand_over::ended) {
            // Woke because the receiver took the value; a release after that is no concern.
            check_invariant(!r.slot, "a sender woke to its value taken and still in the slot");
            return delivered{};
        }
        // Woke because the receiving end was released with the value still offered.
        check_invariant(r.state == hand_over::offered && r.slot.has_value(),
                        "a sender woke to the receiver gone and its value no longer offered");
        send_error<T> back{std::move(*r.slot)};
        r.slot.reset();
        r.state = hand_over::ended;
        return back;
    }

private:
    template <class U>
    friend std::pair<sender<U>, receiver<U>> make_channel();
    using sender::end::end;
};

template <class T>
class receiver : channel_detail::end<T, channel_detail::side::receiving> {
public:
    // Blocks, with no time limit, until a value is offered, and takes it,
    // which lets its send() return `delivered`. Once the sending end is
    // released with no value offered, before the call or during it:
    // `receive_error`. At most once on an end: a second call ends the
    // process as a broken invariant. The sender's work before its send()
    // happens-before the return.
    std::variant<T, receive_error> receive() {
        auto& r = this->shared();
        std::variant<T, receive_error> received = wait_and_take(r);
        // Wakes the sender, whose value was taken. Outside the lock, as
        // release() does, so that the sender does not wake only to block on
        // the mutex; this end holds the record, so it lives through the
        // notify even if the sender returns and lets go.
        if (std::holds_alternative<T>(received)) r.changed.notify_all();
        return received;
    }

private:
    template <class U>
    friend std::pair<sender<U>, receiver<U>> make_channel();
    using receiver::end::end;

    // receive() as far as the hand-over goes, under the record's lock.
    static std::variant<T, receive_error> wait_and_take(channel_detail::record<T>& r) {
        using channel_detail::hand_over;
        const mutex_lock held{r.lock};
        check_invariant(r.state == hand_over::idle || r.state == hand_over::offered,
                        "a second receive() on one end of a channel");
        while (r.state != hand_over::offered && r.sender_held) r.changed.wait(r.lock);
        if (r.state != hand_over::offered) {
            // Woke because the sending end was released with nothing offered.
            check_invariant(r.state == hand_over::idle,
                            "a receiver woke to the sender gone with the hand-over past idle");
            r.state = hand_over::ended;
            return receive_error{};
        }
        // Woke because a value is offered: take it, and end the hand-over.
        check_invariant(r.slot.has_value() && r.sender_held,
                        "a receiver woke to a value offered but not in the slot, or from a sender gone");
        T value = std::move(*r.slot);  // NOLINT(bugprone-unchecked-optional-access): checked just above
        r.slot.reset();
        r.state = hand_over::ended;
        return value;
    }
};

// A new channel's two ends, each to be handed to the thread that uses it.
template <class T>
std::pair<sender<T>, receiver<T>> make_channel() {
    auto shared = std::make_shared<channel_detail::record<T>>();
    return {sender<T>{shared}, receiver<T>{std::move(shared)}};
}

}  // namespace pi
