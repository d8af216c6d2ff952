"""Our generators as SciPy engines: QMCEngine instances that SciPy's own
samplers take, with random_base2, integers and SciPy's seeds."""

import numpy as np
import pytest

import ptseq

qmc = pytest.importorskip("scipy.stats.qmc")

ENGINES = [
    lambda: ptseq.Sobol(2, scramble=True, seed=1),
    lambda: ptseq.Halton(2),
    lambda: ptseq.ReverseHalton(2),
    lambda: ptseq.Faure(2),
]


@pytest.mark.parametrize("make", ENGINES)
def test_every_class_is_a_qmc_engine(make):
    engine = make()
    assert isinstance(engine, qmc.QMCEngine)
    assert engine.d == 2
    first = engine.random(4)
    engine.reset()
    np.testing.assert_array_equal(engine.random(4), first)
    engine.reset().fast_forward(2)
    np.testing.assert_array_equal(engine.random(2), first[2:])


def test_scipy_samplers_take_our_engines():
    mvn = qmc.MultivariateNormalQMC([0.0, 1.0], [[1.0, 0.5], [0.5, 2.0]], engine=ptseq.Sobol(2, scramble=True, seed=3))
    x = mvn.random(1024)
    assert x.shape == (1024, 2) and np.all(np.isfinite(x))
    np.testing.assert_allclose(x.mean(axis=0), [0.0, 1.0], atol=0.02)
    counts = qmc.MultinomialQMC([0.2, 0.3, 0.5], 1000, engine=ptseq.Sobol(1, scramble=True, seed=4)).random(3)
    np.testing.assert_array_equal(counts.sum(axis=1), [1000] * 3)
    assert np.all(np.abs(counts - [200, 300, 500]) <= 2)
    sample = ptseq.Sobol(3).random(64)
    assert qmc.discrepancy(sample) == pytest.approx(ptseq.discrepancy(sample), rel=1e-12)


def test_random_base2_keeps_the_net_balanced():
    engine = ptseq.Sobol(2, scramble=False)
    np.testing.assert_array_equal(engine.random_base2(3), ptseq.Sobol(2, scramble=False).random(8))
    engine.random_base2(3)  # 8 + 8 = 16
    with pytest.raises(ValueError, match="power of 2"):
        engine.random_base2(2)  # 16 + 4
    assert engine.index == 16
    with pytest.raises(ptseq.RangeError):
        ptseq.Sobol(2).random_base2(31)
    assert ptseq.Sobol(2, bits=62).random_base2(0).shape == (1, 2)


@pytest.mark.parametrize(
    "bounds, endpoint, low, high",
    [
        ({"l_bounds": 10}, False, 0, 9),
        ({"l_bounds": 3, "u_bounds": 7}, False, 3, 6),
        ({"l_bounds": 3, "u_bounds": 7}, True, 3, 7),
        ({"l_bounds": [0, 5], "u_bounds": [2, 10]}, False, [0, 5], [1, 9]),
    ],
)
def test_integers_as_scipy(bounds, endpoint, low, high):
    ours = ptseq.Sobol(2, scramble=True, seed=9).integers(**bounds, n=256, endpoint=endpoint)
    theirs = qmc.Sobol(2, scramble=False).integers(**bounds, n=256, endpoint=endpoint)
    assert ours.dtype == theirs.dtype == np.int64
    assert np.all(ours >= low) and np.all(ours <= high)
    # Each value is hit equally often by a balanced net.
    np.testing.assert_array_equal(np.sort(np.unique(ours)), np.sort(np.unique(theirs)))
    unscrambled = ptseq.Sobol(2, table="2008", scramble=False).integers(**bounds, n=256, endpoint=endpoint)
    np.testing.assert_array_equal(unscrambled, theirs)


def test_seeds_as_scipy_users_pass_them():
    a = ptseq.Sobol(3, scramble=True, seed=np.random.default_rng(42)).random(8)
    b = ptseq.Sobol(3, scramble=True, seed=np.random.default_rng(42)).random(8)
    c = ptseq.Sobol(3, scramble=True, seed=np.random.default_rng(43)).random(8)
    np.testing.assert_array_equal(a, b)
    assert not np.array_equal(a, c)
    np.testing.assert_array_equal(
        ptseq.Sobol(3, scramble=True, seed=7).random(8), ptseq.Sobol(3, scramble=True, seed=7).random(8)
    )
