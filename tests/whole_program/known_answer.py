#!/usr/bin/env python3
"""The line that the short test build prints when its random source gives
fixed words, computed apart from the program's code:

    known_answer.py POINTS_PER_WORKER LANES

The source (tests/whole_program/fixed_random.cpp) hands out the words of
splitmix64 started at 1, each call the next ones, so the sixteen workers
are seeded with the stream's first sixteen blocks of 64 words, in whatever
order they ask. A block seeds a worker's 32 lanes as the generator holds
them, the first words of all lanes before the second: lane j is words j
and 32 + j. The worker's sampling path steps its first l = LANES lanes one
point each a round, POINTS_PER_WORKER // l rounds, and lane 0 goes on with
its own stream for the points left over. Which path the build takes on the
CPU that runs it, and so l, the build says itself (`path_run --in-use`,
bench/path_run.cpp). Each point, its draws and its hit are those of
tests/sampling/generator_reference.py, and
the line is 4 * hits / (16 * POINTS_PER_WORKER), as the shortest decimal
text that reads back as the same double.
"""
import os
import sys

# The test run leaves nothing in the source tree, not even a compiled module.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "sampling"))
from generator_reference import draw, hit, splitmix64, step  # noqa: E402

WORKERS = 16
LANES = 32


def hits_of_lane(seed, points):
    s = list(seed)
    hits = 0
    for _ in range(points):
        x = draw(step(s))
        y = draw(step(s))
        hits += hit(x, y)
    return hits


def main():
    points, stepped = int(sys.argv[1]), int(sys.argv[2])
    if not 1 <= stepped <= LANES:
        sys.exit(f"known_answer.py: {stepped} lanes, not 1 to {LANES}")
    rounds, rest = divmod(points, stepped)
    words = splitmix64(1)
    hits = 0
    for _ in range(WORKERS):
        block = [next(words) for _ in range(2 * LANES)]
        for lane in range(stepped):
            hits += hits_of_lane((block[lane], block[LANES + lane]), rounds + (rest if lane == 0 else 0))
    estimate = hits / (WORKERS * points) * 4.0
    text = repr(estimate)  # the shortest that reads back; positional from 1e-4 to 1e16
    print(text[:-2] if text.endswith(".0") else text)


main()
