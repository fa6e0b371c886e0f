#include "sampler.hpp"

#include "thread_generator.hpp"

namespace pi {

std::uint64_t count_hits(std::uint64_t points) {
    xoshiro256plus& mine = thread_generator();
    xoshiro256plus local = mine;  // kept in registers through the loop
    const std::uint64_t hits = count_hits_from(local, points);
    mine = local;
    return hits;
}

}  // namespace pi
