"""SciPy's engine protocol on every generator class: ``random``,
``random_base2``, ``integers``, ``reset`` and ``fast_forward`` with SciPy's
rules and texts, the seeds SciPy users pass (an integer or a
``numpy.random.Generator``), and, when SciPy is installed, registration as
a virtual subclass of ``scipy.stats.qmc.QMCEngine``, so that SciPy's
``MultivariateNormalQMC``, ``MultinomialQMC`` and the rest take our engines.

The balance rule is SciPy's (``scipy/stats/_qmc.py``, ``Sobol``): the first
draw of a net in base 2, from index 0, warns when its count is not a power
of 2, and ``random_base2(m)`` refuses unless the points drawn so far plus
``2**m`` are a power of 2.
"""

from __future__ import annotations

import operator

import numpy as np

from . import _ptseq

SEED_RANGE = 2**64


def seed_from(name: str, value):
    """The 64-bit scrambling seed of a seed argument: None, an integer, or a
    NumPy ``Generator`` / ``RandomState`` that draws it (and moves on)."""
    if value is None:
        return None
    if isinstance(value, np.random.Generator):
        return int(value.integers(0, SEED_RANGE, dtype=np.uint64))
    if isinstance(value, np.random.RandomState):
        return int(value.randint(0, SEED_RANGE, dtype=np.uint64))
    try:
        return operator.index(value)
    except TypeError:
        raise TypeError(f"{name} must be None, an integer or a numpy.random.Generator (got {value!r})") from None


def _power_of_2(n: int) -> bool:
    # As SciPy: 0 passes.
    return n & (n - 1) == 0


def balance_text(points: str) -> str:
    """SciPy's warning of a first draw that is no power of 2, for the points named."""
    return f"The balance properties of {points} points require n to be a power of 2."


class EngineProtocol:
    """The methods of SciPy's ``QMCEngine`` beside the extension class's
    ``random`` (which gives the balance warning itself, its text set by
    the class from ``balance_text``)."""

    def fast_forward(self, n: int):
        """Skip the next n points.

        Parameters
        ----------
        n : int
            The points skipped: the index grows by n.

        Returns
        -------
        self

        Raises
        ------
        RangeError
            When the index would pass ``index_max + 1``; the index is kept.
        """
        return _ptseq.Generator.fast_forward(self, n)

    def reset(self):
        """Go back to the first point (index 0); a scrambling is kept.

        Returns
        -------
        self
        """
        return _ptseq.Generator.reset(self)

    def random_base2(self, m: int) -> np.ndarray:
        """Draw 2**m points, keeping the net balanced as SciPy's ``Sobol``
        does: the points drawn so far (``index``) plus 2**m must be a power
        of 2.

        Parameters
        ----------
        m : int
            The base-2 logarithm of the number of points, at least 0.

        Returns
        -------
        numpy.ndarray
            The next ``2**m`` points, shape ``(2**m, d)``.

        Raises
        ------
        ValueError
            When ``index + 2**m`` is not a power of 2, with SciPy's sentence.
        RangeError
            When 2**m points pass the last index (for Sobol: consider
            ``bits=62``).
        """
        m = operator.index(m)
        if m < 0:
            raise ValueError(f"m must be nonnegative (got {m})")
        n = 2**m
        total = self.index + n
        if not _power_of_2(total):
            raise ValueError(
                f"The balance properties of {self._entry.points} points require "
                f"n to be a power of 2. {self.index} points have been "
                f"previously generated, then: n={self.index}+2**{m}={total}. "
                "If you still want to do this, the function "
                f"'{type(self).__name__}.random()' can be used."
            )
        return self.random(n)

    def integers(self, l_bounds, *, u_bounds=None, n: int = 1, endpoint: bool = False) -> np.ndarray:
        """Draw n points of integers from ``l_bounds`` (inclusive) to
        ``u_bounds`` (exclusive; inclusive with ``endpoint=True``), as
        SciPy's ``QMCEngine.integers``: ``floor(sample * (u - l) + l)`` on
        the next n points. With one bound, it is the upper bound and the
        lower is 0.

        Raises
        ------
        ValueError
            When a bound is not an integer, the bounds do not broadcast to
            ``(d,)``, or ``l_bounds < u_bounds`` fails (SciPy's sentences).
        """
        if u_bounds is None:
            u_bounds = l_bounds
            l_bounds = 0
        upper = np.atleast_1d(u_bounds)
        lower = np.atleast_1d(l_bounds)
        if endpoint:
            upper = upper + 1
        if not np.issubdtype(lower.dtype, np.integer) or not np.issubdtype(upper.dtype, np.integer):
            raise ValueError("'u_bounds' and 'l_bounds' must be integers or array-like of integers")
        try:
            lower = np.broadcast_to(lower, self.d)
            upper = np.broadcast_to(upper, self.d)
        except ValueError as error:
            raise ValueError(
                "'l_bounds' and 'u_bounds' must be broadcastable and respect the sample dimension"
            ) from error
        if not np.all(lower < upper):
            raise ValueError("Bounds are not consistent 'l_bounds' < 'u_bounds'")
        sample = self.random(n)
        return np.floor(sample * (upper - lower) + lower).astype(np.int64)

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
