#!/usr/bin/env python3
"""Times random(2**20) in 40 dimensions for the Python package against the
memory floor (numpy.empty(...).fill(0.5), what every new array costs) and
SciPy's qmc engines, all in one process, and checks the package's goals:

  Sobol          within 1.5 x the floor, and faster than qmc.Sobol(40, scramble=False)
  Halton         at least 3 x faster than qmc.Halton(40, scramble=False)
  Niederreiter   (base 2) within 2 x our Sobol

It also times the cost of one call, random(1) in 2 dimensions (the range
check, the array and the lock), in microseconds per call.

Run from the build tree: PYTHONPATH=build/python python3 bench/python_bench.py
Each figure is the median of --repeat timings of one call (after one call
that is not counted); every generator is moved back to its first point
before each call, so each call draws the same points.
"""

import argparse
import json
import statistics
import sys
import time
import warnings

import numpy as np

import ptseq

N = 2**20
D = 40


def median_seconds(call, repeat):
    call()
    times = []
    for _ in range(repeat):
        start = time.perf_counter()
        call()
        times.append(time.perf_counter() - start)
    return statistics.median(times), min(times), max(times)


def draw(make):
    generator = make()

    def call():
        generator.reset()
        generator.random(N)

    return call


def candidates():
    """Names and the makers of their timed calls."""
    yield "numpy floor", lambda: lambda: np.empty((N, D)).fill(0.5)
    yield "ptseq Sobol", lambda: draw(lambda: ptseq.Sobol(D, scramble=False))
    yield "ptseq Sobol 2008", lambda: draw(lambda: ptseq.Sobol(D, table="2008", scramble=False))
    yield "ptseq Sobol scrambled", lambda: draw(lambda: ptseq.Sobol(D, scramble=True, seed=1))
    yield "ptseq Halton", lambda: draw(lambda: ptseq.Halton(D, scramble=False))
    yield "ptseq Halton scrambled", lambda: draw(lambda: ptseq.Halton(D, scramble=True, seed=1))
    yield "ptseq ReverseHalton", lambda: draw(lambda: ptseq.ReverseHalton(D, scramble=False))
    yield "ptseq Faure", lambda: draw(lambda: ptseq.Faure(D, scramble=False))
    yield "ptseq Faure scrambled", lambda: draw(lambda: ptseq.Faure(D, scramble=True, seed=1))
    yield "ptseq Niederreiter b2", lambda: draw(lambda: ptseq.Niederreiter(D, base=2, scramble=False))
    yield "ptseq Niederreiter b2 scrambled", lambda: draw(lambda: ptseq.Niederreiter(D, base=2, scramble=True, seed=1))
    yield "ptseq Niederreiter b3", lambda: draw(lambda: ptseq.Niederreiter(D, base=3, scramble=False))
    try:
        from scipy.stats import qmc
    except ImportError:
        return
    yield "scipy Sobol", lambda: draw(lambda: qmc.Sobol(D, scramble=False))
    yield "scipy Halton", lambda: draw(lambda: qmc.Halton(D, scramble=False))


GOALS = [
    # name, numerator, denominator, the largest ratio allowed
    ("Sobol within 1.5 x the memory floor", "ptseq Sobol", "numpy floor", 1.5),
    ("Sobol faster than SciPy's Sobol", "ptseq Sobol", "scipy Sobol", 1.0),
    ("Halton at least 3 x faster than SciPy's Halton", "ptseq Halton", "scipy Halton", 1.0 / 3.0),
    ("Niederreiter base 2 within 2 x our Sobol", "ptseq Niederreiter b2", "ptseq Sobol", 2.0),
]


CALLS = 100_000


def call_cost():
    """Microseconds per call of random(1) on Sobol(2): the median of 5 runs."""
    generator = ptseq.Sobol(2, scramble=False)
    runs = []
    for _ in range(5):
        generator.reset()
        start = time.perf_counter()
        for _ in range(CALLS):
            generator.random(1)
        runs.append((time.perf_counter() - start) / CALLS * 1e6)
    return statistics.median(runs)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--repeat", type=int, default=9)
    parser.add_argument("--json", help="also write the figures to this file")
    args = parser.parse_args()

    figures = {}
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        for name, make in candidates():
            try:
                call = make()
            except ValueError as refused:
                print(f"  {name}: not measured ({str(refused).strip()})")
                continue
            figures[name] = median_seconds(call, args.repeat)
    print(f"random({N}) in {D} dimensions, median of {args.repeat} (min ... max), seconds")
    for name, (median, low, high) in figures.items():
        rate = N * D / median / 1e6
        print(f"  {name:34s} {median:8.4f}  ({low:.4f} ... {high:.4f})  {rate:8.1f} M coords/s")
    cost = call_cost()
    figures["ptseq Sobol(2).random(1) call, us"] = (cost, cost, cost)
    print(f"  one call of random(1) in 2 dimensions: {cost:.3f} us")
    missed = 0
    print("goals (ratio of medians)")
    for text, ours, theirs, limit in GOALS:
        if ours not in figures or theirs not in figures:
            print(f"  {text}: not measured")
            continue
        ratio = figures[ours][0] / figures[theirs][0]
        met = ratio <= limit
        missed += not met
        print(f"  {text}: {ratio:.3f} (at most {limit:.3f}) {'met' if met else 'MISSED'}")
    if args.json:
        with open(args.json, "w") as out:
            json.dump({name: {"median": m, "min": lo, "max": hi} for name, (m, lo, hi) in figures.items()}, out)
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
