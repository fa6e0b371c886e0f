#pragma once
// The sampling loops on stored words instead of the generator's, for the
// tests to choose every point a path counts.
//
// Each stored_path runs the same loop, built for the same instruction set, as
// the program's sampling path of the same name (sampler.hpp), with the
// words read from memory in the order in which that path's generator lanes
// would give them: per round, per vector, the x words of the vector's lanes,
// then their y words; what is left after the last full round, as x, y pairs,
// for the scalar loop. A stored_path may run only where its program path is
// supported.

#include <cstdint>
#include <span>
#include <string_view>

#include "sampling/kernel.hpp"
#include "sampling/sampling_path.hpp"
#include "sampling/scalar_loop.hpp"

namespace pi_test {

struct stored_path {
    std::string_view name;
    // The hits among `points` points drawn from the 2 * points words at `words`.
    std::uint64_t (*count)(const std::uint64_t* words, std::uint64_t points);
    // A round takes lanes * interleave points: one from each of the first
    // lanes * interleave generator lanes.
    unsigned lanes;
    unsigned interleave;
};

// One stored_path for every sampling path of this build (sampling/paths.hpp),
// in its order, and after them the scalar loop's.
std::span<const stored_path* const> stored_paths() noexcept;

// The plain scalar loop as a path of its own, the reference every path is
// held to: lane 0 draws every point.
extern const pi::sampling_path scalar_path;

namespace {

// Words read from memory, a vector at a time.
template <class Ops>
struct stored_words {
    const std::uint64_t* next;

    [[gnu::always_inline]] typename Ops::word operator()(int) {
        typename Ops::word word;
        __builtin_memcpy(&word, next, sizeof word);
        next += Ops::lanes;
        return word;
    }
};

inline std::uint64_t count_hits_in_words(const std::uint64_t* words, std::uint64_t points) {
    auto next_word = [&words] { return *words++; };
    return pi::count_hits_from(next_word, points);
}

template <pi::instruction_set_ops Ops>
std::uint64_t count_hits_in_stored_words(const std::uint64_t* stored, std::uint64_t points) {
    constexpr std::uint64_t per_round = Ops::lanes * Ops::interleave;
    stored_words<Ops> words{stored};
    const std::uint64_t hits = pi::count_rounds<Ops>(words, points / per_round);
    return hits + count_hits_in_words(words.next, points % per_round);
}

template <pi::instruction_set_ops Ops>
constexpr stored_path stored_path_of() {
    return {Ops::name, count_hits_in_stored_words<Ops>, Ops::lanes, Ops::interleave};
}

}  // namespace
}  // namespace pi_test
