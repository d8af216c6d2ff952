"""ptseq.t_value: the t of a generator's net against counting its drawn
points in elementary intervals, the known values, and its refusals."""

import inspect
import itertools

import numpy as np
import pytest

import ptseq


def compositions(total, parts):
    if parts == 1:
        yield (total,)
        return
    for first in range(total + 1):
        for rest in compositions(total - first, parts - 1):
            yield (first, *rest)


def counted_t(points, base, m):
    """The least t with b**t of the b**m points in every elementary
    interval of volume b**(t - m)."""
    n, dim = points.shape
    assert n == base**m
    # The leading m digits of each coordinate; a coordinate made from its
    # digits in floating point may sit a rounding below its exact value.
    digits = np.floor(points * float(n) + 1e-9).astype(np.int64)
    for t in range(m):
        if all(held(digits, base, m, depth, base**t) for depth in compositions(m - t, dim)):
            return t
    return m


def held(digits, base, m, depth, expected):
    box = np.zeros(digits.shape[0], dtype=np.int64)
    for j, d in enumerate(depth):
        box = box * base**d + digits[:, j] // base ** (m - d)
    counts = np.bincount(box, minlength=base ** sum(depth))
    return bool(np.all(counts == expected))


CASES = [
    ("sobol", lambda s: ptseq.Sobol(4, scramble=s, seed=5), 2, 8),
    ("sobol 2008", lambda s: ptseq.Sobol(5, table=2008, scramble=s, seed=5), 2, 7),
    ("niederreiter base 2", lambda s: ptseq.Niederreiter(5, scramble=s, seed=5), 2, 7),
    ("niederreiter base 3", lambda s: ptseq.Niederreiter(4, base=3, scramble=s, seed=5), 3, 4),
    ("niederreiter base 4", lambda s: ptseq.Niederreiter(4, base=4, scramble=s, seed=5), 4, 3),
    ("faure base 3", lambda s: ptseq.Faure(3, base=3, scramble=s, seed=5), 3, 5),
]


@pytest.mark.parametrize("name, make, base, m_max", CASES, ids=[c[0] for c in CASES])
def test_t_value_agrees_with_counting_the_drawn_points(name, make, base, m_max):
    # A linear scrambling with a digital shift keeps t: the scrambled
    # points must count the same t.
    for scrambled in (False, True):
        for m in range(1, m_max + 1):
            t = ptseq.t_value(make(scrambled), m)
            assert t == counted_t(make(scrambled).random(base**m), base, m), (name, scrambled, m)


def test_known_values():
    # Sobol's first two dimensions are a (0, m, 2)-net for every m; Faure in
    # a base b at least the dimension gives t = 0; Niederreiter's t is at
    # most sum (deg p_j - 1) (0, 0, 1, 2 over GF(2)).
    for m in range(1, 31):
        assert ptseq.t_value(ptseq.Sobol(2), m) == 0, m
    for base, dim in ((2, 2), (3, 3), (5, 5), (7, 4)):
        for m in range(1, 5):
            assert ptseq.t_value(ptseq.Faure(dim, base=base), m) == 0, (base, dim, m)
    ts = [ptseq.t_value(ptseq.Niederreiter(4), m) for m in range(1, 17)]
    assert max(ts) == 3 and all(t <= min(3, m) for m, t in zip(range(1, 17), ts)), ts


def test_pairs_are_the_two_dimensional_projections():
    generator = ptseq.Sobol(6, scramble=False)
    m, dims = 8, 5
    pairs = ptseq.t_value(generator, m, projections="pairs", dims=dims)
    assert pairs.shape == (dims, dims)
    assert np.array_equal(pairs, pairs.T)
    assert np.all(np.diag(pairs) == 0)
    points = ptseq.Sobol(6, scramble=False).random(2**m)
    for i, j in itertools.combinations(range(dims), 2):
        assert pairs[i, j] == counted_t(points[:, [i, j]], 2, m), (i, j)
    assert pairs.max() > 0, "every pair a (0, m, 2)-net checks one branch"
    assert ptseq.t_value(generator, m, "pairs").shape == (6, 6)


@pytest.mark.parametrize(
    "call, words",
    [
        (lambda: ptseq.t_value(ptseq.Halton(2), 4), "digital net"),
        (lambda: ptseq.t_value(ptseq.Sobol(2), 0), "m must be"),
        (lambda: ptseq.t_value(ptseq.Sobol(2), 31), "m must be"),
        (lambda: ptseq.t_value(ptseq.Sobol(2), 4, projections="triples"), "projections"),
        (lambda: ptseq.t_value(ptseq.Sobol(3), 4, "pairs", dims=4), "dims must be"),
        (lambda: ptseq.t_value(ptseq.Sobol(3), 4, "pairs", dims=0), "dims must be"),
        (lambda: ptseq.t_value(ptseq.Sobol(3), 4, dims=2), "dims goes with"),
    ],
)
def test_refusals(call, words):
    with pytest.raises(ValueError, match=words):
        call()


def test_signature():
    assert list(inspect.signature(ptseq.t_value).parameters) == ["generator", "m", "projections", "dims"]
