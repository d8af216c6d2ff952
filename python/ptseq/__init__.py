"""Low-discrepancy point sequences: Sobol, Halton, reverse Halton, Faure and
Niederreiter generators on NumPy arrays.

Each class draws points as SciPy's ``scipy.stats.qmc`` engines do::

    >>> import ptseq
    >>> ptseq.Sobol(3).random(4)
    array([[0.  , 0.  , 0.  ],
           [0.5 , 0.5 , 0.5 ],
           [0.75, 0.25, 0.75],
           [0.25, 0.75, 0.25]])

``random(n)`` returns the next ``n`` points as a C-contiguous float64 array of
shape ``(n, d)``; ``fast_forward(k)``, the settable ``index`` and ``reset()``
move the position; ``scramble=True, seed=...`` randomizes the points, and
:func:`estimate` turns independent randomizations into a mean with its
standard error. :mod:`ptseq.dask` spreads a large draw over a Dask cluster.
"""

from ._ptseq import Faure, Halton, Niederreiter, ReverseHalton, Sobol
from ._estimate import Estimate, estimate

__all__ = ["Sobol", "Halton", "ReverseHalton", "Faure", "Niederreiter", "Estimate", "estimate"]


def _rebuild(cls, kwargs, index):
    """Unpickles a generator: builds it from its keyword arguments, then
    moves it to its index."""
    generator = cls(**kwargs)
    generator.index = index
    return generator
