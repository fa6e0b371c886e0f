// montecarlo-pi: estimates pi by Monte Carlo sampling.
//
// Sixteen detached workers each count the points of their own random stream
// that fall in the quarter disc, and hand that one count to the main thread
// over a rendezvous channel of their own. The main thread takes the counts in
// launch order and prints 4 * hits / points.
//
// Threads share nothing but their channel: a worker owns its sending end and
// its generator, the main thread owns every receiving end until it has
// received from it. A failure is reported where it happens and ends its own
// thread (see fatal.hpp); on the main thread it ends the process.

#include "main.hpp"

#include <cstdint>
#include <utility>

#include "channel.hpp"
#include "collection.hpp"
#include "detached_thread.hpp"
#include "fatal.hpp"
#include "os/streams.hpp"
#include "output_line.hpp"
#include "sampling/sampler.hpp"

namespace pi {

void worker(sender<hit_count> result, std::uint64_t points) { must(result.send(count_hits(points))); }

receiver<hit_count> cal(std::uint64_t points) {
    auto [result, receipt] = make_channel<hit_count>();
    spawn_detached([result = std::move(result), points]() mutable { worker(std::move(result), points); });
    return std::move(receipt);
}

}  // namespace pi

// Sixteen workers of points_per_worker points each, collected in launch
// order, and the line of their estimate; a failure on the way ends the
// process with exit status 101 (run_as_main).
int main() {  // NOLINT(bugprone-exception-escape): run_as_main lets nothing out
    pi::ignore_signals_of_failed_writes();
    return pi::run_as_main([] {
        const pi::hit_count total = pi::collect(pi::worker_count, [] { return pi::cal(pi::points_per_worker); });
        pi::print_line(pi::output_line{pi::estimate(total)});
    });
}
