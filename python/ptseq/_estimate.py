"""Randomized quasi-Monte Carlo estimates: the mean of an integrand over
independent scramblings of the same points, with its standard error."""

from __future__ import annotations

import math
import operator
from typing import Callable, NamedTuple

import numpy as np

SEED_RANGE = 2**64


class Estimate(NamedTuple):
    """The mean over the replicates and its standard error."""

    mean: float
    stderr: float


def estimate(
    f: Callable[[np.ndarray], np.ndarray], generator, n: int, *, replicates: int = 16
) -> Estimate:
    """Estimates the integral of f over the unit cube from ``replicates``
    randomizations of the n points that ``generator`` would draw next.

    generator must be scrambled (``scramble=True``); replicate r uses the same
    parameters and index with the seed ``generator.seed + r`` (modulo 2**64),
    so the replicates are independent and the estimate is reproducible.
    generator itself is not moved. f takes an (n, d) array and returns the n
    values of the integrand. The result is the mean of the R replicate means
    and its standard error, their sample standard deviation over sqrt(R).
    """
    n = operator.index(n)
    replicates = operator.index(replicates)
    if not generator.scrambled:
        raise ValueError("estimate needs a scrambled generator (scramble=True)")
    if n < 1:
        raise ValueError(f"n must be at least 1, not {n}")
    if replicates < 2:
        raise ValueError(f"replicates must be at least 2 for a standard error, not {replicates}")
    kwargs = generator._kwargs()
    means = np.empty(replicates)
    for r in range(replicates):
        replicate = type(generator)(**dict(kwargs, seed=(generator.seed + r) % SEED_RANGE))
        replicate.index = generator.index
        values = np.asarray(f(replicate.random(n)), dtype=np.float64)
        if values.shape != (n,):
            raise ValueError(f"f must return {n} values for {n} points, not an array of shape {values.shape}")
        means[r] = values.mean()
    return Estimate(float(means.mean()), float(means.std(ddof=1) / math.sqrt(replicates)))
