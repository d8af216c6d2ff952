"""The generator classes, one entry per kind of the library's registry.

Each entry names the class, the registry's kind, the Python arguments after
``d`` (name, default, whether ``repr`` shows it at its default) with how each
becomes the registry's parameter text and how the text in use reads back as
the attribute of the same name, the class docstring, and whether the points
are a net in base 2 (a draw from the start keeps its balance only for a
power-of-2 count). ``d`` is the one positional argument; every other one is
keyword-only. Every class shares ``d``, ``scramble``, ``seed`` (or ``rng``),
the draw, the position and pickling, from :class:`ptseq._ptseq.Generator`.
Adding a kind is one entry in ``KINDS``.
"""

from __future__ import annotations

import inspect
import operator
import os
import re
import secrets
from typing import Any, Callable, NamedTuple, Optional, Tuple

from . import _ptseq
from ._scipy import EngineProtocol, balance_text, seed_from

UINT64_MAX = 2**64 - 1


# ---------------------------------------------------------------------------
# Python values to the registry's parameter texts (None: not given, the
# library's default), each naming the Python argument when it refuses one.


def _integer_of(name: str, value: Any) -> int:
    try:
        return operator.index(value)
    except TypeError:
        raise TypeError(f"{name} must be an integer (got {value!r})") from None


def integer_text(name: str, value: Any) -> Optional[str]:
    """One integer."""
    return None if value is None else str(_integer_of(name, value))


def word_text(name: str, value: Any) -> Optional[str]:
    """A word or an integer (Sobol's table: '2008' or 2008)."""
    if value is None or isinstance(value, str):
        return value
    return str(_integer_of(name, value))


def _entries(name: str, values: Any) -> list:
    if isinstance(values, (str, bytes)):
        raise TypeError(f"{name} must be a sequence of integers (got {values!r})")
    try:
        items = list(values)
    except TypeError:
        raise TypeError(f"{name} must be a sequence of integers (got {values!r})") from None
    return [_integer_of(f"{name}[{i}]", value) for i, value in enumerate(items)]


def integers_text(name: str, values: Any) -> Optional[str]:
    """One integer per dimension."""
    return None if values is None else ",".join(map(str, _entries(name, values)))


def indices_text(name: str, values: Any) -> Optional[str]:
    """One nonnegative 64-bit integer per dimension."""
    if values is None:
        return None
    entries = _entries(name, values)
    for i, value in enumerate(entries):
        if value < 0:
            raise ValueError(f"{name}[{i}] must be nonnegative (got {value})")
        if value > UINT64_MAX:
            raise ValueError(f"{name}[{i}] must be at most 2**64 - 1 (got {value})")
    return ",".join(map(str, entries))


def path_text(name: str, value: Any) -> Optional[str]:
    """A file name."""
    return None if value is None else os.fsdecode(os.fspath(value))


# The texts in use back to Python values (None: the parameter is not in use).


def decimals_text(name: str, values: Any) -> Optional[str]:
    """One decimal number per dimension, written so that it reads back exactly."""
    if values is None:
        return None
    if isinstance(values, (str, bytes)):
        raise TypeError(f"{name} must be a sequence of numbers (got {values!r})")
    try:
        return ",".join(repr(float(value)) for value in values)
    except (TypeError, ValueError):
        raise TypeError(f"{name} must be a sequence of numbers (got {values!r})") from None


def flag_text(name: str, value: Any) -> Optional[str]:
    """A yes or no as 1 or 0."""
    return None if value is None else ("1" if value else "0")


def as_decimals(text: Optional[str]) -> Optional[Tuple[float, ...]]:
    return None if not text else tuple(float(v) for v in text.split(","))


def as_flag(text: Optional[str]) -> Optional[bool]:
    return None if text is None else text == "1"


def as_integer(text: Optional[str]) -> Optional[int]:
    return None if text is None else int(text)


def as_tuple(text: Optional[str]) -> Optional[Tuple[int, ...]]:
    return None if text is None else tuple(int(v) for v in text.split(",") if v)


def as_text(text: Optional[str]) -> Optional[str]:
    return text


class Argument(NamedTuple):
    """A Python argument of a class, after ``d``, and its attribute."""

    name: str
    default: Any
    always_shown: bool
    to_text: Callable[[str, Any], Optional[str]]
    from_text: Callable[[Optional[str]], Any]
    doc: str


class Kind(NamedTuple):
    """A class over one kind of the registry: ``points`` names its points in
    the balance warning, ``base2_net`` tells from the parameters in use
    whether they form a net in base 2."""

    cls: str
    kind: str
    arguments: Tuple[Argument, ...]
    doc: str
    points: str
    base2_net: Callable[[dict], bool] = lambda parameters: False


_COMMON_PARAMETERS = """d : int
    The dimension: the number of coordinates of a point.
{arguments}scramble : bool, optional
    Randomize the points ({scrambling}).
    Default True, as SciPy's engines; ``scramble=False`` gives the plain
    sequence.
seed : {{None, int, numpy.random.Generator}}, optional
    The scrambling seed, 0 ... 2**64 - 1, or a NumPy ``Generator`` that
    draws it; None (the default) takes a fresh seed from the system. The
    seed in use reads back as ``seed``, and equal seeds give equal points on
    every platform. With ``scramble=False`` it is ignored.
rng : {{None, int, numpy.random.Generator}}, optional
    The same as ``seed``, by the name SciPy 1.15 gives it; give one of the two.
"""

_COMMON_NOTES = """
Raises
------
ValueError
    For a parameter the generator cannot take, with the library's sentence.
RangeError
    From ``random``, ``fast_forward`` and ``index`` past the last index.

Warns
-----
UserWarning
    From ``random(n)`` on a net in base 2 when a draw from the start has
    a count n that is not a power of 2, as SciPy's ``Sobol``.

Notes
-----
``random(n)`` returns the next n points as an (n, d) float64 array;
``fast_forward(n)``, the settable ``index`` and ``reset()`` move the
position, which runs from 0 to ``index_max + 1`` (the end: nothing more
is drawn, moving back works). ``random_base2(m)`` and ``integers(...)``
are SciPy's. Objects pickle and copy with their parameters, scrambling and
index.
"""


def _doc(summary: str, arguments: str, scrambling: str, rest: str) -> str:
    parameters = _COMMON_PARAMETERS.format(arguments=arguments, scrambling=scrambling)
    return f"{summary}\n\nParameters\n----------\n{parameters}{_COMMON_NOTES}{rest}"


KINDS: Tuple[Kind, ...] = (
    Kind(
        "Sobol",
        "sobol",
        (
            Argument("table", "2003", True, word_text, as_text, "The direction-number table: '2003', '2008' or 'tkrg-a-ap5'."),
            Argument("bits", 30, False, integer_text, as_integer, "The digits of a point: 30 or 62."),
            Argument(
                "directions", None, False, path_text, as_text, "The direction-number file read, or None."
            ),
            Argument("order", 1, False, integer_text, as_integer, "1, or the order 2 or 3 of the interlacing."),
        ),
        _doc(
            "Sobol points in d dimensions, in Gray-code order.",
            """table : {'2003', '2008', 'tkrg-a-ap5'}, optional
    Joe and Kuo's direction numbers: '2003' (the default, up to 1111
    dimensions, as the process-wide module) or '2008' (up to 21201
    dimensions, better two-dimensional projections, the table SciPy uses);
    or 'tkrg-a-ap5' (up to 50000 dimensions, Property A for every number of
    dimensions and Property A' on every block of five adjacent ones).
bits : {30, 62}, optional
    30 (the default): coordinates are 30-bit numerators over 2**30 and the
    indices are 0 ... 2**30 - 1; 62: the same points below index 2**30, and
    indices up to 2**62 - 1 (coordinates cut to 53 bits).
directions : str or path, optional
    A direction-number file in Joe and Kuo's format (a header line, then
    ``d s a m_1 ... m_s`` for each dimension from 2 on) to use instead of
    a table; None (the default) uses the table.
order : {1, 2, 3}, optional
    1 (the default): the Sobol points; 2 or 3: higher-order points for
    smooth integrands, Dick's interlacing of ``order * d`` Sobol dimensions
    (coordinates of 52 or 51 digits), randomized by a digital shift.
""",
            "a random linear matrix scrambling with a digital shift",
            """
References
----------
I. M. Sobol', "On the distribution of points in a cube and the approximate
evaluation of integrals", USSR Comput. Math. Math. Phys. 7 (1967).
S. Joe and F. Y. Kuo, "Constructing Sobol sequences with better
two-dimensional projections", SIAM J. Sci. Comput. 30 (2008).

Examples
--------
>>> import ptseq
>>> ptseq.Sobol(2, scramble=False).random(4)
array([[0.  , 0.  ],
       [0.5 , 0.5 ],
       [0.75, 0.25],
       [0.25, 0.75]])
""",
        ),
        "Sobol'",
        lambda parameters: True,
    ),
    Kind(
        "Halton",
        "halton",
        (
            Argument("bases", None, True, integers_text, as_tuple, "The bases in use, one per dimension."),
            Argument("offsets", None, True, indices_text, as_tuple, "The offsets of the index, one per dimension."),
            Argument("steps", None, True, indices_text, as_tuple, "The steps of the index, one per dimension."),
        ),
        _doc(
            "Halton points in d dimensions: coordinate j of point k is the radical\n"
            "inverse, in base ``bases[j]``, of ``offsets[j] + k * steps[j]``.",
            """bases : sequence of int, optional
    d bases, each at least 2 (None: the first d primes 2, 3, 5, ...).
offsets : sequence of int, optional
    d offsets of the index, each at least 0 (None: all 0).
steps : sequence of int, optional
    d steps of the index, each at least 1; 1 is consecutive (None: all 1).
""",
            "random digit permutations",
            """
References
----------
J. H. Halton, "On the efficiency of certain quasi-random sequences of
points in evaluating multi-dimensional integrals", Numer. Math. 2 (1960).

Examples
--------
>>> import ptseq
>>> ptseq.Halton(2, scramble=False).random(3)
array([[0.        , 0.        ],
       [0.5       , 0.33333333],
       [0.25      , 0.66666667]])
""",
        ),
        "Halton",
    ),
    Kind(
        "ReverseHalton",
        "revhalton",
        (Argument("bases", None, True, integers_text, as_tuple, "The bases in use, one per dimension."),),
        _doc(
            "Reverse Halton points in d dimensions: coordinate j of point k mirrors\n"
            "the base-b digits of k (b = ``bases[j]``) behind the radix point, each\n"
            "nonzero digit a replaced by b - a.",
            """bases : sequence of int, optional
    d bases, each at least 2 (None: the first d primes).
""",
            "random digit permutations",
            """
References
----------
B. Vandewoestyne and R. Cools, "Good permutations for deterministic
scrambled Halton sequences in terms of L2-discrepancy", J. Comput. Appl.
Math. 189 (2006).

Examples
--------
>>> import ptseq
>>> ptseq.ReverseHalton(2, scramble=False).random(2)[1]
array([0.5       , 0.66666667])
""",
        ),
        "reverse Halton",
    ),
    Kind(
        "Faure",
        "faure",
        (Argument("base", None, True, integer_text, as_integer, "The prime base q in use."),),
        _doc(
            "Faure points in d dimensions, every coordinate in one prime base q: the\n"
            "first is the radical inverse of the index, each further one the\n"
            "previous digits times the Pascal matrix modulo q.",
            """base : int, optional
    The prime base q, at least d (None: the smallest prime not below d).
""",
            "a random linear matrix scrambling with a digital shift over GF(q)",
            """
References
----------
H. Faure, "Discrépance de suites associées à un système de numération
(en dimension s)", Acta Arith. 41 (1982).

Examples
--------
>>> import ptseq
>>> ptseq.Faure(3).base
3
""",
        ),
        "Faure",
    ),
    Kind(
        "Niederreiter",
        "niederreiter",
        (
            Argument("base", 2, True, integer_text, as_integer, "The field order q."),
            Argument(
                "arithmetic_file", None, False, path_text, as_text, "The field arithmetic table file read, or None."
            ),
            Argument(
                "polynomial_file", None, False, path_text, as_text, "The irreducible polynomial file read, or None."
            ),
        ),
        _doc(
            "Niederreiter points over the field GF(q) in d dimensions (1 ... 50): the\n"
            "digits of a point are the base-q digits of its index times one generator\n"
            "matrix per dimension, built from an irreducible polynomial over GF(q).",
            """base : int, optional
    The field order q, a prime power 2 ... 50 (2, 3, 4, 5, 7, 8, 9, ...).
    Default 2.
arithmetic_file, polynomial_file : str or path, optional
    Table files of the field arithmetic and of irreducible polynomials to
    read, both or neither (None: computed in memory).
""",
            "a random linear matrix scrambling with a digital shift over GF(q)",
            """
References
----------
H. Niederreiter, "Low-discrepancy and low-dispersion sequences",
J. Number Theory 30 (1988).
P. Bratley, B. L. Fox and H. Niederreiter, "Implementation and tests of
low-discrepancy sequences", ACM Trans. Model. Comput. Simul. 2 (1992).

Examples
--------
>>> import ptseq
>>> ptseq.Niederreiter(2, base=3, scramble=False).random(2)[1]
array([0.33333333, 0.33333333])
""",
        ),
        "Niederreiter",
        lambda parameters: parameters["base"] in ("2", "4", "8", "16", "32"),
    ),
    Kind(
        "Lattice",
        "lattice",
        (
            Argument("size", None, False, integer_text, as_integer, "The number of points of a rule, or 0."),
            Argument("m", None, False, integer_text, as_integer, "The extensible sequence has 2**m points."),
            Argument("alpha", None, False, integer_text, as_integer, "The smoothness the vector is built for."),
            Argument("weights", None, False, decimals_text, as_decimals, "The product weights, one per dimension."),
            Argument("tent", None, False, flag_text, as_flag, "Whether the tent transform follows the shift."),
        ),
        _doc(
            "Rank-1 lattice points in d dimensions, ``frac(i z / n)`` (n = ``size``), with a\n"
            "generating vector z built by the fast component-by-component construction\n"
            "for a weighted Korobov space; with ``size=0`` the extensible lattice sequence\n"
            "of ``2**m`` points in radical-inverse order, every first ``2**k`` points a rule.",
            """size : int, optional
    The number of points, a prime or a power of 2 up to 2**24; None or 0
    (the default) for the extensible sequence.
m : int, optional
    The extensible sequence has ``2**m`` points, m from 1 to 24 (default 20).
alpha : {2, 4, 6}, optional
    The smoothness of the space the vector is built for (default 2).
weights : sequence of float, optional
    One positive product weight per dimension (None: 1/j**2).
tent : bool, optional
    Apply the tent (baker's) transform after the shift.
""",
            "a uniform random shift modulo 1",
            """
References
----------
D. Nuyens and R. Cools, "Fast algorithms for component-by-component
construction of rank-1 lattice rules in shift-invariant reproducing kernel
Hilbert spaces", Math. Comp. 75 (2006).
R. Cools, F. Y. Kuo and D. Nuyens, "Constructing embedded lattice rules for
multivariate integration", SIAM J. Sci. Comput. 28 (2006).

Examples
--------
>>> import ptseq
>>> ptseq.Lattice(2, size=8, scramble=False).random(2)[0]
array([0., 0.])
""",
        ),
        "lattice",
        lambda parameters: parameters.get("size", "0") == "0",
    ),
)


# ---------------------------------------------------------------------------
# What every class shares beside the extension class.


class _Generator(EngineProtocol, _ptseq.Generator):
    """What every generator class shares; the classes set ``_entry``."""

    _entry: Kind

    def _kwargs(self) -> dict:
        """The keyword arguments that build an object with the same points."""
        parameters = self._parameters
        kwargs = {"d": self.d}
        for argument in self._entry.arguments:
            kwargs[argument.name] = argument.from_text(parameters.get(argument.name))
        kwargs["scramble"] = self.scrambled
        kwargs["seed"] = self.seed
        return kwargs

    def __reduce__(self):
        from . import _rebuild

        return _rebuild, (type(self), self._kwargs(), self.index)

    def __repr__(self) -> str:
        # Arguments not always shown at their default, and parameters not
        # in use, go without saying; the scrambling always says itself.
        kwargs = self._kwargs()
        shown = [f"d={kwargs['d']!r}"]
        for argument in self._entry.arguments:
            value = kwargs[argument.name]
            if value is None or (not argument.always_shown and value == argument.default):
                continue
            shown.append(f"{argument.name}={value!r}")
        shown.append(f"scramble=True, seed={self.seed!r}" if self.scrambled else "scramble=False")
        return f"{type(self).__name__}({', '.join(shown)})"


def _signature(entry: Kind) -> inspect.Signature:
    P = inspect.Parameter
    parameters = [P("self", P.POSITIONAL_OR_KEYWORD), P("d", P.POSITIONAL_OR_KEYWORD)]
    for argument in entry.arguments:
        parameters.append(P(argument.name, P.KEYWORD_ONLY, default=argument.default))
    parameters += [
        P("scramble", P.KEYWORD_ONLY, default=True),
        P("seed", P.KEYWORD_ONLY, default=None),
        P("rng", P.KEYWORD_ONLY, default=None),
    ]
    return inspect.Signature(parameters)


def _seed_of(cls: str, values: dict) -> Optional[int]:
    """The scrambling seed of the arguments, or None for the plain points:
    from ``seed`` or ``rng`` (one of them), else a fresh one."""
    if values["seed"] is not None and values["rng"] is not None:
        raise TypeError(f"{cls}() takes the seed as seed or as rng, not both")
    if not values["scramble"]:
        return None
    name = "rng" if values["rng"] is not None else "seed"
    seed = seed_from(name, values[name])
    return seed if seed is not None else secrets.randbits(64)


def _make_class(entry: Kind) -> type:
    signature = _signature(entry)

    def __init__(self, *args, **kwargs):
        bound = signature.bind(self, *args, **kwargs)
        bound.apply_defaults()
        values = bound.arguments
        parameters = {}
        for argument in entry.arguments:
            text = argument.to_text(argument.name, values[argument.name])
            if text is not None:
                parameters[argument.name] = text
        d = _integer_of("d", values["d"])
        _ptseq.Generator.__init__(self, entry.kind, d, parameters, _seed_of(entry.cls, values))
        if entry.base2_net(self._parameters):
            self._balance_warning = balance_text(entry.points)

    __init__.__signature__ = signature
    __init__.__qualname__ = f"{entry.cls}.__init__"
    namespace = {"__init__": __init__, "__doc__": entry.doc, "__module__": "ptseq", "_entry": entry}
    for argument in entry.arguments:
        namespace[argument.name] = property(
            lambda self, a=argument: a.from_text(self._parameters.get(a.name)), doc=argument.doc
        )
    cls = type(entry.cls, (_Generator,), namespace)
    cls.__signature__ = signature.replace(parameters=list(signature.parameters.values())[1:])
    return cls


CLASSES = {entry.cls: _make_class(entry) for entry in KINDS}


def _snake(name: str) -> str:
    return re.sub(r"(?<!^)(?=[A-Z])", "_", name).lower()


# Every name a mapping may give for a class: the registry's kind, the class
# name in lower case and in snake case ("revhalton", "reversehalton",
# "reverse_halton").
NAMES = {}
for _entry in KINDS:
    for _name in (_entry.kind, _entry.cls.lower(), _snake(_entry.cls)):
        NAMES[_name] = CLASSES[_entry.cls]
