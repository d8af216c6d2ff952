"""SciPy's qmc.discrepancy against ptseq.discrepancy on the same points:
n = 10^4, d = 10, one thread and several (not a test)."""

import time

import numpy as np
from scipy.stats import qmc

import ptseq


def best(f, repeats=3):
    times = []
    for _ in range(repeats):
        start = time.perf_counter()
        f()
        times.append(time.perf_counter() - start)
    return min(times)


sample = np.random.default_rng(1).random((10_000, 10))
for method in ("CD", "L2-star"):
    theirs = best(lambda: qmc.discrepancy(sample, method=method), 2)
    print(f"{method}: SciPy 1 thread {theirs:.3f} s")
    for workers in (1, 2, 4, 6):
        ours = best(lambda: ptseq.discrepancy(sample, method=method, workers=workers))
        print(f"{method}: ptseq {workers} thread(s) {ours:.3f} s  ({theirs / ours:.1f}x SciPy on 1 thread)")
