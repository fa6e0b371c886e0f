#pragma once
// A rendezvous channel: one sending end, one receiving end, no buffer.
//
// make_channel<T>() makes the two ends together. A value passes only when the
// sender and the receiver meet:
//   sender::send(v)      blocks until the receiver has taken v: `delivered`;
//                        or until the receiving end is released first:
//                        `send_error`, which hands v back.
//   receiver::receive()  blocks until a value is offered and takes it;
//                        or until the sending end is released with no value
//                        offered: `receive_error`.
// Neither has a time limit. Each end is used by one thread at a time. Each
// is called at most once on an end: a channel carries one value, and a
// second send after `delivered`, or a second receive after a value, would
// wait for a partner that never comes. Calling either on a moved-from end
// is a contract violation.
//
// Releasing an end (its destructor, or a move onto it) disconnects the channel
// and wakes the thread blocked on the other end. A hand-over that has happened
// stays done: a release after it disturbs neither the value received nor the
// completed send.
//
// The ends are move-only; a moved-from end holds nothing and releases nothing.
// The shared record lives until both ends are released, and is freed by the
// second release, whichever end that is.
//
// Memory ordering: all of the record's state is read and written under its
// mutex, so everything the sender did before send() happens-before the
// return of the receive() that takes the value.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>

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

// The states of a record, under `lock`, with both ends held:
//   idle     slot empty, taken false      send() offers    -> offered
//   offered  slot full                    receive() takes  -> taken
//                                         receiver gone    -> idle, value handed back
//   taken    slot empty, taken true       send() returns   -> idle
// and once an end is released (its flag false), disconnected, for good:
//   receiver gone   a send() blocked in offered wakes and takes its value
//                   back; a later send() returns send_error at once
//   sender gone     a receive() blocked in idle wakes and fails; a later
//                   receive() fails at once; a value already taken stays taken
// Invariants: the slot is full only while a send() is blocked on it; a send()
// returns `delivered` only from taken, so only a receive() makes it succeed;
// the record is freed only when neither end holds it.
template <class T>
struct record {
    std::mutex lock;
    std::condition_variable changed;
    std::optional<T> slot;
    bool taken = false;
    bool sender_held = true;
    bool receiver_held = true;
};

// What both ends share: their hold on the record, given up on every way out
// of the end's scope. `Held` is the end's own flag in the record.
template <class T, bool record<T>::*Held>
class end {
public:
    end(end&& other) noexcept = default;
    end& operator=(end&& other) noexcept {
        if (this != &other) {
            release();
            shared_ = std::move(other.shared_);
        }
        return *this;
    }
    ~end() { release(); }

protected:
    explicit end(std::shared_ptr<record<T>> shared) noexcept : shared_{std::move(shared)} {}
    record<T>& shared() const noexcept { return *shared_; }

private:
    void release() noexcept {
        if (!shared_) return;
        {
            std::lock_guard guard{shared_->lock};
            (*shared_).*Held = false;
        }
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
class sender : channel_detail::end<T, &channel_detail::record<T>::sender_held> {
public:
    std::variant<delivered, send_error<T>> send(T value) {
        auto& r = this->shared();
        std::unique_lock guard{r.lock};
        // The receiver is already gone: nothing could ever take the value,
        // so it goes back without being offered.
        if (!r.receiver_held) return send_error<T>{std::move(value)};
        r.slot.emplace(std::move(value));
        r.changed.notify_all();
        r.changed.wait(guard, [&] { return r.taken || !r.receiver_held; });
        if (r.taken) {
            // Woke because the receiver took the value; a release after that is no concern.
            r.taken = false;
            return delivered{};
        }
        // Woke because the receiving end was released with the value still here.
        send_error<T> back{std::move(*r.slot)};
        r.slot.reset();
        return back;
    }

private:
    template <class U>
    friend std::pair<sender<U>, receiver<U>> make_channel();
    using sender::end::end;
};

template <class T>
class receiver : channel_detail::end<T, &channel_detail::record<T>::receiver_held> {
public:
    std::variant<T, receive_error> receive() {
        auto& r = this->shared();
        std::unique_lock guard{r.lock};
        r.changed.wait(guard, [&] { return r.slot.has_value() || !r.sender_held; });
        // Woke because the sending end was released with nothing offered.
        if (!r.slot) return receive_error{};
        // Woke because a value is offered: take it, and let its sender return.
        T value = std::move(*r.slot);
        r.slot.reset();
        r.taken = true;
        r.changed.notify_all();
        return value;
    }

private:
    template <class U>
    friend std::pair<sender<U>, receiver<U>> make_channel();
    using receiver::end::end;
};

template <class T>
std::pair<sender<T>, receiver<T>> make_channel() {
    auto shared = std::make_shared<channel_detail::record<T>>();
    return {sender<T>{shared}, receiver<T>{std::move(shared)}};
}

}  // namespace pi
