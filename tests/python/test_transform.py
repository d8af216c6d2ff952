"""The functions after the points against SciPy where SciPy has the same
quantity, and against exact values where it does not."""

import math
from fractions import Fraction

import numpy as np
import pytest

import ptseq

qmc = pytest.importorskip("scipy.stats.qmc")
special = pytest.importorskip("scipy.special")


def ulps(ours, theirs):
    ours, theirs = np.asarray(ours), np.asarray(theirs)
    return np.abs(ours - theirs) / np.spacing(np.abs(theirs))


def test_ndtri_near_scipy_over_a_dense_grid_and_in_both_tails():
    p = np.concatenate(
        [np.linspace(1e-6, 1 - 1e-6, 200001), np.logspace(-300, -1, 20000), 1 - np.logspace(-16, -1, 10000)]
    )
    errors = ulps(ptseq.ndtri(p), special.ndtri(p))
    # Both are a few ulp from the true quantile (ours up to 3, SciPy's
    # Cephes up to 5): 99% of the values within 2 ulp of SciPy, all within 6.
    assert errors.max() <= 6, p[errors.argmax()]
    assert np.mean(errors > 2) < 1e-2
    for edge in (1e-300, 1 - 2**-53, 2**-1074):
        assert ulps(ptseq.ndtri(edge), special.ndtri(edge)) <= 2, edge


def test_ndtri_edges_as_scipy():
    p = np.array([0.0, 1.0, -0.5, 1.5, np.nan, 0.5])
    np.testing.assert_array_equal(ptseq.ndtri(p), special.ndtri(p))
    assert ptseq.ndtri(0.5) == 0.0


# The size of the terms that cancel in each formula: (13/12)^d, ...
TERMS = {"CD": 13 / 12, "WD": 4 / 3, "MD": 19 / 12, "L2-star": 1.0}


@pytest.mark.parametrize("method", ["CD", "WD", "MD", "L2-star"])
@pytest.mark.parametrize("n, d", [(1, 1), (7, 3), (64, 2), (500, 10)])
def test_discrepancy_equals_scipy(method, n, d):
    # Equal to 1e-12 of the terms that cancel: both sum them in double,
    # SciPy in one long run, we in short blocks.
    sample = np.random.default_rng(n * d).random((n, d))
    for iterative in (False, True):
        ours = ptseq.discrepancy(sample, method=method, iterative=iterative, workers=3)
        theirs = qmc.discrepancy(sample, method=method, iterative=iterative)
        assert ours == pytest.approx(theirs, rel=1e-12, abs=1e-12 * TERMS[method] ** d), (method, iterative)


def test_centered_discrepancy_near_its_exact_sum():
    sample = np.random.default_rng(1).random((400, 10))
    n, d = sample.shape
    a = np.abs(sample - 0.5)
    s1 = math.fsum(np.prod(1 + 0.5 * a - 0.5 * a * a, axis=1))
    pairs = 1 + 0.5 * a[:, None, :] + 0.5 * a[None, :, :] - 0.5 * np.abs(sample[:, None, :] - sample[None, :, :])
    s2 = math.fsum(np.prod(pairs, axis=2).ravel())
    exact = float(Fraction((13 / 12) ** d) - Fraction(2, n) * Fraction(s1) + Fraction(s2) / n**2)
    assert ptseq.discrepancy(sample) == pytest.approx(exact, rel=1e-12)


def test_discrepancy_of_sobol_points_and_threads():
    sample = ptseq.Sobol(5, scramble=True, seed=3).random(1024)
    one = ptseq.discrepancy(sample, workers=1)
    assert one == pytest.approx(qmc.discrepancy(sample), rel=1e-12)
    assert ptseq.discrepancy(sample, workers=-1) == one
    # A net is far more even than random points.
    assert one < 0.5 * ptseq.discrepancy(np.random.default_rng(0).random((1024, 5)))


def test_update_discrepancy_equals_scipy():
    rng = np.random.default_rng(5)
    sample, x = rng.random((40, 4)), rng.random(4)
    start = qmc.discrepancy(sample, iterative=True)
    ours = ptseq.update_discrepancy(x, sample, start)
    assert ours == pytest.approx(qmc.update_discrepancy(x, sample, start), rel=1e-12)
    assert ours == pytest.approx(qmc.discrepancy(np.vstack([sample, x])), rel=1e-12)


def test_symmetric_discrepancy_reflects():
    sample = np.random.default_rng(2).random((30, 3))
    reflected = sample.copy()
    reflected[:, 0] = 1 - reflected[:, 0]
    assert ptseq.discrepancy(sample, method="SD") == pytest.approx(ptseq.discrepancy(reflected, method="SD"), rel=1e-13)


@pytest.mark.parametrize(
    "call, error",
    [
        (lambda: ptseq.discrepancy([[0.5, 1.5]]), ValueError),
        (lambda: ptseq.discrepancy([[0.5]], method="XD"), ValueError),
        (lambda: ptseq.discrepancy([0.5, 0.5]), ValueError),
        (lambda: ptseq.scale([[0.5]], [1], [0]), ValueError),
        (lambda: ptseq.normal(ptseq.Sobol(2), 4, cov=[[1, 2], [2, 1]]), ValueError),
        (lambda: ptseq.normal(ptseq.Sobol(2), 4, cov=[[1, 0], [1, 1]]), ValueError),
        (lambda: ptseq.normal(ptseq.Sobol(2), 4, mean=[0, 0, 0]), ValueError),
        (lambda: ptseq.brownian(ptseq.Sobol(2), 4, [1.0, 0.5]), ValueError),
        (lambda: ptseq.brownian(ptseq.Sobol(2), 4, [1.0, 2.0], construction="cubic"), ValueError),
    ],
)
def test_refusals(call, error):
    with pytest.raises(error):
        call()


def test_refused_times_leave_the_generator_where_it_was():
    g = ptseq.Sobol(2, scramble=False)
    g.fast_forward(3)
    for times in ([1.0, 0.5], [0.0, 1.0], [1.0, float("nan")]):
        with pytest.raises(ValueError):
            ptseq.brownian(g, 4, times)
        assert g.index == 3


def test_scale_equals_scipy_both_ways():
    sample = ptseq.Halton(3).random(20)
    lower, upper = [-1.0, 0.0, 5.0], [1.0, 10.0, 5.5]
    ours = ptseq.scale(sample, lower, upper)
    np.testing.assert_allclose(ours, qmc.scale(sample, lower, upper), rtol=1e-15, atol=1e-15)
    np.testing.assert_allclose(ptseq.scale(ours, lower, upper, reverse=True), sample, atol=1e-15)


def test_normal_equals_scipy_multivariate_normal_on_the_same_points():
    mean, cov = [1.0, -2.0, 0.5], [[2.0, 0.3, 0.1], [0.3, 1.0, -0.2], [0.1, -0.2, 0.5]]
    ours = ptseq.normal(ptseq.Sobol(3, scramble=True, seed=11), 256, mean=mean, cov=cov)
    engine = qmc.MultivariateNormalQMC(mean, cov, engine=ptseq.Sobol(3, scramble=True, seed=11))
    theirs = engine.random(256)
    # SciPy pulls its points in by 1e-10 of the way to 1/2, which moves
    # the quantile most in the tails; the rest is the same map.
    inner = np.all(np.abs(ours - mean) < 3, axis=1)
    assert inner.sum() > 200
    np.testing.assert_allclose(ours[inner], theirs[inner], rtol=0, atol=1e-8)


def test_normal_first_sobol_point_is_finite_and_moments_are_right():
    x = ptseq.normal(ptseq.Sobol(2, scramble=False), 4096, mean=[3.0, -1.0], cov=[[4.0, 1.0], [1.0, 2.0]])
    assert np.all(np.isfinite(x))
    z = special.ndtri(2**-31)  # the first point, 0, moved half a cell inside
    assert x[0] == pytest.approx([3.0 + 2.0 * z, -1.0 + 0.5 * z + np.sqrt(1.75) * z], rel=1e-14)
    np.testing.assert_allclose(x.mean(axis=0), [3.0, -1.0], atol=0.01)
    np.testing.assert_allclose(np.cov(x.T), [[4.0, 1.0], [1.0, 2.0]], atol=0.05)


def test_bridge_variances_equal_the_times():
    times = np.array([0.1, 0.25, 0.5, 0.6, 1.0, 1.7])
    for construction in ("bridge", "standard", "pca"):
        w = ptseq.brownian(ptseq.Sobol(6, scramble=True, seed=4), 2**14, times, construction=construction)
        assert np.all(np.isfinite(w))
        np.testing.assert_allclose(w.var(axis=0), times, rtol=0.02, err_msg=construction)
        np.testing.assert_allclose(np.cov(w.T), np.minimum.outer(times, times), atol=0.03, err_msg=construction)


def test_unscrambled_first_point_gives_a_finite_path():
    w = ptseq.brownian(ptseq.Sobol(4, scramble=False), 2, [1, 2, 3, 4])
    assert np.all(np.isfinite(w))
    assert w[0, -1] == pytest.approx(2.0 * special.ndtri(2**-31))
