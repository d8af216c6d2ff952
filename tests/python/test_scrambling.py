"""Scrambled generators: reproducible from their seed, the same points as the
C generator handle gives for that seed, and randomized estimates with error bars."""

import math

import numpy as np
import pytest

import ptseq

# A seed past 2**63 shows a seed cut to 32 or 63 bits on the way.
SEED = 2**63 + 12345

# id, Python object, the C generator handle's kind and parameters, the first index
HANDLES = [
    ("sobol", lambda **s: ptseq.Sobol(9, **s), "sobol", {}, 0),
    ("sobol-2008", lambda **s: ptseq.Sobol(9, table="2008", **s), "sobol", {"table": "2008"}, 0),
    ("sobol-62-bits", lambda **s: ptseq.Sobol(9, bits=62, **s), "sobol", {"bits": "62"}, 0),
    (
        "halton",
        lambda **s: ptseq.Halton(3, bases=[2, 3, 4], offsets=[0, 1, 2], steps=[1, 2, 1], **s),
        "halton",
        {"bases": "2,3,4", "offsets": "0,1,2", "steps": "1,2,1"},
        0,
    ),
    ("reverse-halton", lambda **s: ptseq.ReverseHalton(3, bases=[5, 3, 2], **s), "revhalton", {"bases": "5,3,2"}, 0),
    ("faure", lambda **s: ptseq.Faure(4, base=5, **s), "faure", {"base": "5"}, 0),
    ("niederreiter", lambda **s: ptseq.Niederreiter(5, base=4, **s), "niederreiter", {"base": "4"}, 3),
]


@pytest.mark.parametrize("make, kind, parameters, first", [h[1:] for h in HANDLES], ids=[h[0] for h in HANDLES])
def test_same_seed_same_points_as_the_c_handle(library, make, kind, parameters, first):
    # Enough points that the Python draw writes several blocks, against the
    # handle's one call.
    n = 25000
    generator = make(scramble=True, seed=SEED)
    generator.index = first
    assert generator.scrambled and generator.seed == SEED
    ours = generator.random(n)
    theirs = library.generator_points(kind, generator.d, parameters, SEED, n, first)
    np.testing.assert_array_equal(ours.view(np.uint64), theirs.view(np.uint64))
    plain = library.generator_points(kind, generator.d, parameters, None, n, first)
    np.testing.assert_array_equal(make(scramble=False).fast_forward(first).random(n).view(np.uint64), plain.view(np.uint64))


@pytest.mark.parametrize("make", [h[1] for h in HANDLES], ids=[h[0] for h in HANDLES])
def test_seeds_choose_the_randomization(make):
    points = make(scramble=True, seed=7).random(512)
    np.testing.assert_array_equal(make(scramble=True, seed=7).random(512), points)
    assert not np.array_equal(make(scramble=True, seed=8).random(512), points)
    assert not np.array_equal(make(scramble=False).random(512), points)
    assert points.min() >= 0.0 and points.max() < 1.0

    fresh = make(scramble=True)
    assert 0 <= fresh.seed < 2**64
    np.testing.assert_array_equal(make(scramble=True, seed=fresh.seed).random(64), fresh.random(64))
    # As in SciPy, a seed without scramble=True changes nothing.
    plain = make(scramble=False, seed=7)
    assert not plain.scrambled and plain.seed is None
    np.testing.assert_array_equal(plain.random(64), make(scramble=False).random(64))


def smooth(x):
    return np.prod(1.0 + (x - 0.5) / np.arange(1, x.shape[1] + 1) ** 2, axis=1)


def kink(x):
    return np.prod(np.abs(4.0 * x - 2.0), axis=1)


# The variance of one value of each integrand at a uniform point, from the
# per-coordinate second moments: Var f = prod E[f_i^2] - 1 (both means are 1).
def smooth_variance(d):
    return math.prod(1.0 + 1.0 / (12.0 * i**4) for i in range(1, d + 1)) - 1.0


def kink_variance(d):
    return (4.0 / 3.0) ** d - 1.0


ESTIMATED = {
    "sobol": lambda: ptseq.Sobol(8, scramble=True, seed=101),
    "niederreiter-2": lambda: ptseq.Niederreiter(8, base=2, scramble=True, seed=101),
    "niederreiter-3": lambda: ptseq.Niederreiter(8, base=3, scramble=True, seed=101),
    "halton": lambda: ptseq.Halton(8, scramble=True, seed=101),
}


@pytest.mark.parametrize("make", ESTIMATED.values(), ids=ESTIMATED.keys())
@pytest.mark.parametrize(
    "f, variance, gain", [(smooth, smooth_variance, 20.0), (kink, kink_variance, 1.5)], ids=["smooth", "kink"]
)
def test_estimates_beat_plain_monte_carlo(make, f, variance, gain):
    replicates, n = 32, 4096
    generator = make()
    result = ptseq.estimate(f, generator, n, replicates=replicates)
    assert abs(result.mean - 1.0) <= 4.0 * result.stderr
    monte_carlo = math.sqrt(variance(8) / (replicates * n))
    assert result.stderr * gain <= monte_carlo
    # The generator itself is not moved; the same call gives the same result.
    assert generator.index == 0
    assert ptseq.estimate(f, generator, n, replicates=replicates) == result


def test_estimate_replicates_are_the_seeds_that_follow():
    generator = ptseq.Faure(3, scramble=True, seed=2**64 - 1).fast_forward(10)
    means = []
    for seed in (2**64 - 1, 0, 1):
        means.append(kink(ptseq.Faure(3, scramble=True, seed=seed).fast_forward(10).random(100)).mean())
    result = ptseq.estimate(kink, generator, 100, replicates=3)
    assert result.mean == pytest.approx(np.mean(means), abs=1e-15)
    assert result.stderr == pytest.approx(np.std(means, ddof=1) / math.sqrt(3), abs=1e-15)


@pytest.mark.parametrize(
    "call",
    [
        lambda: ptseq.estimate(kink, ptseq.Sobol(2, scramble=False), 64),
        lambda: ptseq.estimate(kink, ptseq.Sobol(2, scramble=True), 64, replicates=1),
        lambda: ptseq.estimate(kink, ptseq.Sobol(2, scramble=True), 0),
        lambda: ptseq.estimate(lambda x: x, ptseq.Sobol(2, scramble=True), 64),
    ],
    ids=["unscrambled", "one-replicate", "no-points", "wrong-shape"],
)
def test_estimate_refuses_what_gives_no_error_bar(call):
    with pytest.raises(ValueError):
        call()
