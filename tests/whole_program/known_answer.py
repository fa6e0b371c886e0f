#!/usr/bin/env python3
"""The line that the short test build prints when its random source gives
fixed words, computed apart from the program's code:

    known_answer.py POINTS_PER_WORKER

The source (tests/whole_program/fixed_random.cpp) hands out the words of
splitmix64 started at 1, each call the next ones, so the sixteen workers
are seeded with the stream's first sixteen blocks of 64 words, in whatever
order they ask. A block seeds a worker's 32 lanes as the generator holds
them, the first words of all lanes before the second: lane j is words j
and 32 + j. The worker's sampling path steps its first l lanes one point
each a round, POINTS_PER_WORKER // l rounds, and lane 0 goes on with its
own stream for the points left over; l is 32 on a CPU with AVX-512 F and
DQ, 12 on one with AVX2, and 8 on every other (SSE2, NEON). Each point, its
draws and its hit are those of tests/sampling/generator_reference.py, and
the line is 4 * hits / (16 * POINTS_PER_WORKER), as the shortest decimal
text that reads back as the same double.
"""
import os
import platform
import sys

# The test run leaves nothing in the source tree, not even a compiled module.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "sampling"))
from generator_reference import draw, hit, splitmix64, step  # noqa: E402

WORKERS = 16
LANES = 32


def lanes_stepped():
    """The lanes that a round of this CPU's widest sampling path steps."""
    flags = set()
    if platform.machine() in ("x86_64", "AMD64"):
        with open("/proc/cpuinfo") as cpuinfo:
            for line in cpuinfo:
                if line.startswith("flags"):
                    flags = set(line.split(":", 1)[1].split())
                    break
    if {"avx512f", "avx512dq"} <= flags:
        return 32
    if "avx2" in flags:
        return 12
    return 8


def hits_of_lane(seed, points):
    s = list(seed)
    hits = 0
    for _ in range(points):
        x = draw(step(s))
        y = draw(step(s))
        hits += hit(x, y)
    return hits


def main():
    points = int(sys.argv[1])
    stepped = lanes_stepped()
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
