"""Low-discrepancy point sequences: Sobol, Halton, reverse Halton, Faure,
Niederreiter and lattice generators on NumPy arrays.

Each class draws points as SciPy's ``scipy.stats.qmc`` engines do, and, as
they, scrambles by default (``scramble=False`` gives the plain sequence)::

    >>> import ptseq
    >>> ptseq.Sobol(3, scramble=False).random(4)
    array([[0.  , 0.  , 0.  ],
           [0.5 , 0.5 , 0.5 ],
           [0.75, 0.25, 0.75],
           [0.25, 0.75, 0.25]])

``d`` is the one positional argument of every class; the others are
keyword-only (``ptseq.Sobol(5, table="2008", seed=1)``). ``random(n)``
returns the next ``n`` points as a C-contiguous float64 array of shape
``(n, d)``; ``random_base2(m)`` and ``integers(...)`` are SciPy's;
``fast_forward(n)``, the settable ``index`` and ``reset()`` move the
position, from index 0 to ``index_max + 1`` (the end); a draw or a position
past the last index raises :class:`RangeError` (a ``ValueError`` and an
``OverflowError``), changing nothing. ``seed`` (or ``rng``, SciPy's newer
name) takes an integer or a ``numpy.random.Generator``, and
:func:`estimate` turns independent randomizations into a mean with its
standard error. :mod:`ptseq.dask` spreads a large draw over a Dask cluster.
"""

from ._ptseq import RangeError
from ._version import __version__
from ._kinds import CLASSES as _CLASSES
from ._estimate import Estimate, estimate
from ._scipy import register as _register
from ._transform import brownian, discrepancy, ndtri, normal, scale, t_value, update_discrepancy

# Sobol, Halton, ReverseHalton, Faure, Niederreiter: one per entry of the table.
globals().update(_CLASSES)

# Every class is a scipy.stats.qmc.QMCEngine when SciPy is installed.
_register(_CLASSES.values())

__all__ = [
    *_CLASSES,
    "RangeError",
    "Estimate",
    "estimate",
    "scale",
    "ndtri",
    "normal",
    "brownian",
    "discrepancy",
    "update_discrepancy",
    "t_value",
]


def _rebuild(cls, kwargs, index):
    """Unpickles a generator: builds it from its keyword arguments, then
    moves it to its index."""
    generator = cls(**kwargs)
    generator.index = index
    return generator
