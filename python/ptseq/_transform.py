"""From points to answers: points in a box, normal variates, Brownian paths
and the discrepancy of a point set, on NumPy arrays, and the t-value of a
generator's digital net, by the library's transforms (C++, the GIL
released for long work).

Points at the edge: a coordinate of exactly 0 or 1 (the first point of an
unscrambled Sobol or Niederreiter sequence is 0 in every coordinate) has no
finite normal quantile. :func:`normal` and :func:`brownian` move such a
coordinate half a cell of a 30-bit net inside (0 becomes 2**-31, 1 becomes
1 - 2**-31) and keep every other one; :func:`ndtri` is the quantile itself
and gives -inf at 0 and +inf at 1, as ``scipy.special.ndtri``.
"""

from __future__ import annotations

import operator
from typing import Optional

import numpy as np
import numpy.typing as npt

from . import _ptseq

METHODS = ("CD", "WD", "MD", "SD", "L2-star")
CONSTRUCTIONS = ("standard", "bridge", "pca")


def _draw(generator, n) -> np.ndarray:
    n = operator.index(n)
    if n < 0:
        raise ValueError(f"n must be nonnegative (got {n})")
    return generator.random(n)


def scale(sample: npt.ArrayLike, l_bounds: npt.ArrayLike, u_bounds: npt.ArrayLike, *, reverse: bool = False) -> np.ndarray:
    """Map points of the unit cube to the box ``[l_bounds, u_bounds]``.

    Parameters
    ----------
    sample : array_like, shape (n, d)
        Points in [0, 1]^d (with ``reverse=True``: points of the box).
    l_bounds, u_bounds : array_like, shape (d,)
        The box's lower and upper bounds, finite, ``l_bounds <= u_bounds``.
    reverse : bool, optional
        Map points of the box back to the unit cube. Default False.

    Returns
    -------
    numpy.ndarray
        A new float64 array of shape (n, d): ``l + x * (u - l)``.

    Examples
    --------
    >>> import ptseq
    >>> ptseq.scale([[0.0, 0.5]], [-1, 10], [1, 20])
    array([[-1., 15.]])
    """
    if not reverse:
        return _ptseq.scale(sample, l_bounds, u_bounds)
    x = np.array(sample, dtype=np.float64, ndmin=2)
    lower = np.asarray(l_bounds, dtype=np.float64)
    upper = np.asarray(u_bounds, dtype=np.float64)
    _ptseq.scale(np.zeros((1, x.shape[1])), lower, upper)  # the library's checks of the bounds
    return (x - lower) / (upper - lower)


def ndtri(p: npt.ArrayLike):
    """The standard normal quantile: x with Phi(x) = p, as ``scipy.special.ndtri``.

    Wichura's AS 241 (PPND16) refined by one Halley step; a few ulp from the
    true value in both tails. ``ndtri(0) = -inf``, ``ndtri(1) = +inf`` and
    NaN outside [0, 1].

    Examples
    --------
    >>> import ptseq
    >>> float(ptseq.ndtri(0.975))
    1.959963984540054
    """
    if isinstance(p, (float, int)) and not isinstance(p, bool):
        return _ptseq.ndtri(float(p))
    return _ptseq.ndtri(np.asarray(p, dtype=np.float64))


def normal(generator, n: int, *, mean: Optional[npt.ArrayLike] = None, cov: Optional[npt.ArrayLike] = None) -> np.ndarray:
    """The next n points of ``generator`` as normal points with a mean and a covariance.

    Each point u becomes ``mean + L ndtri(u)`` with ``cov = L L^T``, L the
    Cholesky factor (lower triangular, as SciPy's ``MultivariateNormalQMC``);
    a semi-definite cov has zero columns where its pivots vanish. A
    coordinate at 0 or 1 is moved half a cell inside (see the module).

    Parameters
    ----------
    generator : a ptseq generator of dimension d
    n : int
    mean : array_like, shape (d,), optional
        Default: zeros.
    cov : array_like, shape (d, d), optional
        Symmetric positive semi-definite. Default: the identity.

    Raises
    ------
    ValueError
        For a cov that is not square, symmetric and positive semi-definite.

    Examples
    --------
    >>> import ptseq
    >>> x = ptseq.normal(ptseq.Sobol(2, scramble=True, seed=1), 1024, mean=[1, 2], cov=[[1, 0.5], [0.5, 2]])
    >>> x.shape
    (1024, 2)
    """
    d = generator.d
    mean = np.zeros(d) if mean is None else np.asarray(mean, dtype=np.float64)
    cov = np.eye(d) if cov is None else np.asarray(cov, dtype=np.float64)
    if mean.shape != (d,):
        raise ValueError(f"mean must hold {d} numbers, one per dimension of the generator (got shape {mean.shape})")
    return _ptseq.normal(_draw(generator, n), mean, cov)


def brownian(generator, n: int, times: npt.ArrayLike, *, construction: str = "bridge") -> np.ndarray:
    """n Brownian paths at the given times from the next n points of ``generator``.

    Parameters
    ----------
    generator : a ptseq generator of dimension S
    n : int
    times : array_like, shape (S,)
        0 < t_1 < ... < t_S.
    construction : {'bridge', 'standard', 'pca'}, optional
        'bridge' (the default): W(t_S) from the first coordinate, then
        midpoints, in the order of QuantLib's ``BrownianBridge``;
        'standard': the sum of the increments; 'pca': the principal
        components of min(t_i, t_j), largest first.

    Returns
    -------
    numpy.ndarray
        Shape (n, S): row i holds W(t_1), ..., W(t_S) of path i.

    Examples
    --------
    >>> import ptseq
    >>> w = ptseq.brownian(ptseq.Sobol(4, scramble=True, seed=7), 8, [0.25, 0.5, 0.75, 1.0])
    >>> w.shape
    (8, 4)
    """
    if construction not in CONSTRUCTIONS:
        raise ValueError(f"construction must be one of {CONSTRUCTIONS}, not {construction!r}")
    times = np.asarray(times, dtype=np.float64)
    if times.shape != (generator.d,):
        raise ValueError(f"times must hold {generator.d} times, one per dimension of the generator")
    return _ptseq.brownian(lambda: _draw(generator, n), generator.d, times, construction)


def discrepancy(sample: npt.ArrayLike, *, iterative: bool = False, method: str = "CD", workers: int = 1) -> float:
    """The discrepancy of a point set, as ``scipy.stats.qmc.discrepancy``.

    Parameters
    ----------
    sample : array_like, shape (n, d)
        Points in [0, 1]^d.
    iterative : bool, optional
        Weigh the sums as for n + 1 points, the start of
        :func:`update_discrepancy`. Default False.
    method : {'CD', 'WD', 'MD', 'SD', 'L2-star'}, optional
        Centered, wrap-around, mixture, symmetric or L2-star. The first four
        are squared, the L2-star is its root, as SciPy gives them.
    workers : int, optional
        Threads (-1: every core). The result has the same bytes for any
        count.

    Examples
    --------
    >>> import ptseq
    >>> round(ptseq.discrepancy([[0.5], [0.25]]), 6)
    0.046875
    """
    if method not in METHODS:
        raise ValueError(f"method must be one of {METHODS}, not {method!r}")
    workers = operator.index(workers)
    if workers == -1:
        workers = 0
    elif workers < 1:
        raise ValueError(f"workers must be -1 or at least 1 (got {workers})")
    return _ptseq.discrepancy(sample, bool(iterative), method, workers)


def update_discrepancy(x_new: npt.ArrayLike, sample: npt.ArrayLike, initial_disc: float) -> float:
    """The centered discrepancy after adding x_new to sample, as SciPy's
    ``update_discrepancy``: exact when ``initial_disc`` is
    ``discrepancy(sample, iterative=True)``."""
    return _ptseq.update_discrepancy(x_new, sample, float(initial_disc))


PROJECTIONS = (None, "pairs")


def t_value(generator, m: int, projections: Optional[str] = None, *, dims: Optional[int] = None):
    """The quality parameter t of the net of the first b**m points of ``generator``.

    The first b**m points of a digital sequence in base b form a
    (t, m, s)-net: every elementary interval of volume b**(t - m) (a box
    whose side in coordinate j is b**-d_j, at a multiple of it, with
    d_1 + ... + d_s = m - t) holds exactly b**t of them; t is the least such
    value, 0 the best. It is computed exactly from the generating matrices
    by ranks over GF(b) (Niederreiter's linear-independence criterion), and
    is how to check a direction-number set or a base before trusting it.

    Parameters
    ----------
    generator : a ptseq Sobol (base 2), Niederreiter (its base) or Faure (its base)
        A scrambled generator has the t of its unscrambled net: its linear
        matrix scrambling and digital shift keep t. Halton and lattice
        points are not digital nets and are refused.
    m : int
        The net of the first b**m points: 1 ... 30 for Sobol (62 with
        ``bits=62``), up to the digits kept for Niederreiter, b**m - 1 a
        64-bit index for Faure.
    projections : {None, 'pairs'}, optional
        None (the default): t of the net in all ``generator.d`` dimensions.
        'pairs': the t of every two-dimensional projection of the first
        ``dims`` dimensions.
    dims : int, optional
        With ``projections='pairs'``: how many leading dimensions (default
        ``generator.d``).

    Returns
    -------
    int or numpy.ndarray
        t; with 'pairs' an integer array of shape (dims, dims), entry
        (i, j) the t of dimensions i and j, entry (i, i) that of dimension
        i alone.

    References
    ----------
    H. Niederreiter, Random Number Generation and Quasi-Monte Carlo
    Methods, SIAM 1992, Theorem 4.28.

    Examples
    --------
    >>> import ptseq
    >>> ptseq.t_value(ptseq.Sobol(2), 10)
    0
    >>> ptseq.t_value(ptseq.Faure(3, base=3), 6)
    0
    >>> ptseq.t_value(ptseq.Niederreiter(4, scramble=False), 16)
    3
    """
    if projections not in PROJECTIONS:
        raise ValueError(f"projections must be None or 'pairs', not {projections!r}")
    m = operator.index(m)
    if projections is None:
        if dims is not None:
            raise ValueError("dims goes with projections='pairs'")
        return _ptseq.t_value(generator._kind, generator.d, generator._parameters, m, 0)
    dims = generator.d if dims is None else operator.index(dims)
    if dims < 1:
        raise ValueError(f"dims must be between 1 and {generator.d} (got {dims})")
    return _ptseq.t_value(generator._kind, generator.d, generator._parameters, m, dims)
