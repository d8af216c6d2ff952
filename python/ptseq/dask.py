"""Quasi-random points as a Dask array, for draws larger than one machine.

Each block of rows is an index range drawn on its own: the task builds its own
generator from the parameters and moves it to the block's first index, so no
generator state travels between tasks and the blocks equal, bit for bit, the
rows of one local draw::

    from distributed import Client
    import ptseq, ptseq.dask

    client = Client("tcp://scheduler:8786")
    x = ptseq.dask.random(ptseq.Sobol(20, bits=62, seed=1), 2**30, chunks=2**20)
    print((abs(4 * x - 2).prod(axis=1)).mean().compute())

(Sobol(d, bits=62) reaches past 2**30 points; scrambled, as every class, unless
scramble=False.)
"""

from __future__ import annotations

import operator
import warnings
from typing import Any, Mapping, Tuple, Union

import dask.array as da
import numpy as np
from dask.array.core import normalize_chunks
from dask.base import tokenize

from . import _kinds
from ._scipy import _power_of_2

# The names a mapping may give: the registry's kinds and the class names.
GENERATORS = _kinds.NAMES

# A ptseq generator object, or a mapping naming one and its keyword arguments.
GeneratorLike = Union[Any, Mapping[str, Any]]


def _resolve(template: GeneratorLike) -> Tuple[type, dict, int]:
    """The class, the keyword arguments and the first index that template names."""
    if isinstance(template, Mapping):
        kwargs = dict(template)
        name = str(kwargs.pop("generator", "")).lower()
        if name not in GENERATORS:
            raise ValueError(f"generator must be one of {sorted(GENERATORS)}, not {name!r}")
        first = GENERATORS[name](**kwargs)
    elif isinstance(template, _kinds._Generator):
        first = template
    else:
        raise TypeError("the generator must be a ptseq generator or a mapping with a 'generator' name")
    return type(first), first._kwargs(), first.index


def _draw(cls: type, kwargs: dict, index: int, count: int) -> np.ndarray:
    generator = cls(**kwargs)
    generator.index = index
    # The whole draw has had its balance warning; its blocks give none.
    generator._balance_warning = ""
    return generator.random(count)


def random(generator: GeneratorLike, n: int, *, chunks: Any = "auto") -> da.Array:
    """The n points that generator would draw next, as a Dask array of
    shape (n, d) split into blocks of whole rows.

    generator is a ptseq generator (its parameters, scrambling and index
    are used; it is not moved) or a mapping such as
    ``{"generator": "halton", "d": 20, "bases": [...]}`` (its keyword
    arguments; the draw starts where a new object starts, scrambled, as
    every class, from one seed for every block unless ``"scramble": False``).
    chunks is the number of rows per block, a tuple of block row counts, or
    "auto".
    Raises ptseq.RangeError when the last point would lie past the last
    index, before any task is built; warns as ``random(n)`` of the
    generator would (a net in base 2 drawn from index 0 with n not a power
    of 2).
    """
    cls, kwargs, start = _resolve(generator)
    n = operator.index(n)
    if n < 0:
        raise ValueError(f"n must be nonnegative (got {n})")
    d = kwargs["d"]
    # The whole range must be drawable, by the rule of one draw of n points.
    probe = cls(**kwargs)
    probe.index = start
    probe._check_draw(n)
    if probe._balance_warning and start == 0 and not _power_of_2(n):
        warnings.warn(probe._balance_warning, UserWarning, stacklevel=2)
    rows = normalize_chunks((chunks, d), shape=(n, d), dtype=np.float64)[0]
    name = "ptseq-random-" + tokenize(cls.__name__, kwargs, start, n, rows)
    graph = {}
    first = start
    for block, count in enumerate(rows):
        graph[(name, block, 0)] = (_draw, cls, kwargs, first, count)
        first += count
    return da.Array(graph, name, chunks=(rows, (d,)), dtype=np.float64, meta=np.empty((0, 0)))
