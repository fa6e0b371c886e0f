#pragma once
// body_of(run): a thread body (os/thread.hpp) that calls run(), for the tests
// that start a thread with the platform layer's own call.

#include <concepts>
#include <memory>
#include <utility>

#include "os/thread.hpp"

namespace pi_test {

template <std::invocable Run>
class running final : public pi::thread_body {
public:
    explicit running(Run run) : run_{std::move(run)} {}
    void run() noexcept override { run_(); }

private:
    Run run_;
};

template <std::invocable Run>
std::unique_ptr<pi::thread_body> body_of(Run run) {
    return std::make_unique<running<Run>>(std::move(run));
}

}  // namespace pi_test
