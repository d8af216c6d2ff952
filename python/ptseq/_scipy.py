"""SciPy's engine protocol on every generator class: ``random_base2`` and
``integers`` beside ``random``, ``reset``, ``fast_forward`` and ``d``, the
seeds SciPy users pass (an integer or a ``numpy.random.Generator``), and,
when SciPy is installed, registration as a virtual subclass of
``scipy.stats.qmc.QMCEngine``, so that SciPy's ``MultivariateNormalQMC``,
``MultinomialQMC`` and the rest take our engines."""

from __future__ import annotations

import operator

import numpy as np

SEED_RANGE = 2**64


def seed_from(value):
    """The 64-bit scrambling seed of a seed argument: None, an integer, or a
    NumPy ``Generator`` / ``RandomState`` that draws it (and moves on)."""
    if value is None:
        return None
    if isinstance(value, np.random.Generator):
        return int(value.integers(0, SEED_RANGE, dtype=np.uint64))
    if isinstance(value, np.random.RandomState):
        return int(value.randint(0, SEED_RANGE, dtype=np.uint64))
    return value


class EngineProtocol:
    """The methods of SciPy's ``QMCEngine`` that the extension class lacks."""

    def random_base2(self, m: int) -> np.ndarray:
        """Draw 2**m points, keeping the net balanced as SciPy does: the
        points drawn so far plus 2**m must be a power of 2.

        Raises
        ------
        ValueError
            When ``index + 2**m`` is not a power of 2.
        RangeError
            When 2**m points pass the last index (for Sobol: consider
            ``bits=62``).
        """
        m = operator.index(m)
        if m < 0:
            raise ValueError(f"m must be nonnegative (got {m})")
        n = 2**m
        total = self.index + n
        if total & (total - 1):
            raise ValueError(
                "The balance properties of the net require n to be a power of 2. "
                f"{self.index} points have been previously generated, then: n={self.index}+2**{m}={total}. "
                "If you still want to do this, the function 'random()' can be used."
            )
        return self.random(n)

    def integers(self, l_bounds, *, u_bounds=None, n: int = 1, endpoint: bool = False) -> np.ndarray:
        """Draw n points of integers in ``[l_bounds, u_bounds)`` (``]`` with
        endpoint=True), as SciPy's ``QMCEngine.integers``: each coordinate
        of the next points scaled to the box and rounded down. With one
        bound, it is the upper bound and the lower is 0."""
        if u_bounds is None:
            l_bounds, u_bounds = 0, l_bounds
        lower = np.broadcast_to(np.asarray(l_bounds), (self.d,)).astype(np.int64)
        upper = np.broadcast_to(np.asarray(u_bounds), (self.d,)).astype(np.int64)
        if not endpoint:
            upper = upper - 1
        if np.any(lower > upper):
            raise ValueError("l_bounds must be less than u_bounds" + ("" if endpoint else " (u_bounds excluded)"))
        sample = self.random(n)
        scaled = lower + sample * (upper + 1 - lower).astype(np.float64)
        return np.floor(scaled).astype(np.int64)

    def _random(self, n: int = 1, *, workers: int = 1) -> np.ndarray:
        return self.random(n)


def register(classes) -> bool:
    """Register the classes as virtual subclasses of SciPy's QMCEngine, when
    SciPy is there; whether it was."""
    try:
        from scipy.stats import qmc
    except ImportError:
        return False
    for cls in classes:
        qmc.QMCEngine.register(cls)
    return True
