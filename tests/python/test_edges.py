"""The edges of every class, by the one range rule and the one error model:
the last index, one past it, a leap that crosses it, the end (index_max + 1),
n = 0, a refused draw followed by a good one, dimensions and bases refused,
and pickling at the end. The same outcome for every class: the same points
or the same refusal with the same exception, the index kept after it."""

import pickle
import re

import numpy as np
import pytest

import ptseq

CLASSES = {
    "sobol": lambda: ptseq.Sobol(3, scramble=False),
    "sobol-62-bits": lambda: ptseq.Sobol(3, bits=62, scramble=False),
    "sobol-scrambled": lambda: ptseq.Sobol(3, scramble=True, seed=4),
    "halton": lambda: ptseq.Halton(3, scramble=False),
    "reverse-halton": lambda: ptseq.ReverseHalton(3, scramble=False),
    "faure": lambda: ptseq.Faure(3, scramble=False),
    "niederreiter": lambda: ptseq.Niederreiter(3, scramble=False),
    "niederreiter-9": lambda: ptseq.Niederreiter(3, base=9, scramble=False),
}

def point_at(make, index):
    generator = make()
    generator.index = index
    return generator.random(1)


def last_index_is_drawable(make):
    g = make()
    last = g.index_max
    g.index = last
    np.testing.assert_array_equal(g.random(1), point_at(make, last))
    assert g.index == last + 1


def one_past_the_last_is_refused(make):
    g = make()
    last = g.index_max
    g.index = last
    with pytest.raises(ptseq.RangeError):
        g.random(2)
    assert g.index == last
    g.index = last + 1
    with pytest.raises(ptseq.RangeError):
        g.random(1)
    assert g.index == last + 1


def leap_crossing_the_end(make):
    g = make()
    last = g.index_max
    g.index = last - 11
    # The second point is the last index: accepted, and the index is the end.
    points = g.random(2, leap=10)
    np.testing.assert_array_equal(points, np.vstack([point_at(make, last - 11), point_at(make, last)]))
    assert g.index == last + 1
    g.index = last - 11
    with pytest.raises(ptseq.RangeError):
        g.random(2, leap=11)
    assert g.index == last - 11


def seek_to_the_last_index_and_the_end(make):
    g = make()
    last = g.index_max
    g.index = last
    assert g.index == last
    g.index = last + 1
    assert g.index == last + 1
    for move in (lambda: setattr(g, "index", last + 2), lambda: g.fast_forward(1)):
        with pytest.raises(ptseq.RangeError):
            move()
        assert g.index == last + 1
    g.index = 0
    np.testing.assert_array_equal(g.random(1), make().random(1))


def no_points(make):
    g = make()
    for index in (0, 17, g.index_max, g.index_max + 1):
        g.index = index
        points = g.random(0)
        assert points.shape == (0, g.d) and points.dtype == np.float64
        assert g.index == index


def refused_then_good(make):
    g = make()
    last = g.index_max
    g.index = last - 1
    with pytest.raises(ptseq.RangeError):
        g.random(3)
    with pytest.raises(ptseq.RangeError):
        g.random(2, leap=1)
    assert g.index == last - 1
    np.testing.assert_array_equal(g.random(2), np.vstack([point_at(make, last - 1), point_at(make, last)]))
    assert g.index == last + 1


def pickles_at_the_end(make):
    g = make()
    g.index = g.index_max + 1
    twin = pickle.loads(pickle.dumps(g))
    assert (twin.index, repr(twin)) == (g.index_max + 1, repr(g))
    with pytest.raises(ptseq.RangeError):
        twin.random(1)
    twin.index = g.index_max
    np.testing.assert_array_equal(twin.random(1), point_at(make, g.index_max))


EDGES = [
    last_index_is_drawable,
    one_past_the_last_is_refused,
    leap_crossing_the_end,
    seek_to_the_last_index_and_the_end,
    no_points,
    refused_then_good,
    pickles_at_the_end,
]


def cases():
    for edge in EDGES:
        case = edge.__name__.replace("_", "-")
        for kind, make in CLASSES.items():
            yield pytest.param(edge, make, id=f"{case}-{kind}")


@pytest.mark.parametrize("edge, make", cases())
def test_the_edges_of_the_range(edge, make):
    edge(make)


# Parameters refused with a ValueError that is no RangeError: the dimension
# 0, a dimension past the largest, a bad base or table.
REFUSED = [
    ("sobol-dim-0", lambda: ptseq.Sobol(0)),
    ("sobol-dim-past-the-2003-table", lambda: ptseq.Sobol(1112)),
    ("sobol-dim-past-the-2008-table", lambda: ptseq.Sobol(21202, table="2008")),
    ("sobol-bad-table", lambda: ptseq.Sobol(2, table="2010")),
    ("sobol-bad-bits", lambda: ptseq.Sobol(2, bits=31)),
    ("halton-dim-0", lambda: ptseq.Halton(0)),
    ("halton-dim-past-32-bits", lambda: ptseq.Halton(2**31)),
    ("halton-base-1", lambda: ptseq.Halton(2, bases=[2, 1])),
    ("reverse-halton-dim-0", lambda: ptseq.ReverseHalton(0)),
    ("reverse-halton-dim-past-32-bits", lambda: ptseq.ReverseHalton(2**31)),
    ("reverse-halton-base-1", lambda: ptseq.ReverseHalton(2, bases=[2, 1])),
    ("faure-dim-0", lambda: ptseq.Faure(0)),
    ("faure-dim-past-32-bits", lambda: ptseq.Faure(2**31)),
    ("faure-base-not-prime", lambda: ptseq.Faure(3, base=4)),
    ("faure-base-below-the-dimension", lambda: ptseq.Faure(5, base=3)),
    ("niederreiter-dim-0", lambda: ptseq.Niederreiter(0)),
    ("niederreiter-dim-51", lambda: ptseq.Niederreiter(51)),
    ("niederreiter-base-6", lambda: ptseq.Niederreiter(2, base=6)),
]
@pytest.mark.parametrize("call", [pytest.param(call, id=name) for name, call in REFUSED])
def test_bad_parameters_are_value_errors(call):
    with pytest.raises(ValueError) as raised:
        call()
    assert not isinstance(raised.value, ptseq.RangeError)


def test_range_errors_are_value_and_overflow_errors():
    assert issubclass(ptseq.RangeError, ValueError) and issubclass(ptseq.RangeError, OverflowError)
    assert ptseq.RangeError.__module__ == "ptseq"
    for error in (ValueError, OverflowError, ptseq.RangeError):
        with pytest.raises(error):
            ptseq.Sobol(2).fast_forward(2**64 - 1)


# What the library's own sentences never hold: a routine name, "Fatal", an
# upper-case variable name, or the old "module - routine - Error" head.
ROUTINE_WORDS = re.compile(r"\b[A-Z][A-Z0-9]*_[A-Z0-9_]+\b|\b[A-Z]{3,}\b|Fatal|\w+ - \w+ - |::|\(\)|\n")


def texts():
    for name, call in REFUSED:
        yield name, call
    yield "range", lambda: ptseq.Sobol(2).fast_forward(2**30).random(2)
    yield "seek", lambda: setattr(ptseq.Halton(2), "index", 2**64)
    yield "offsets", lambda: ptseq.Halton(2, offsets=[0, -2])
    yield "memory", lambda: ptseq.Halton(4).random(2**62)
    yield "range-with-leap", lambda: ptseq.Faure(3).fast_forward(2**64 - 30).random(3, leap=20)


def text_cases():
    for name, call in texts():
        yield pytest.param(call, id=name)


@pytest.mark.parametrize("call", text_cases())
def test_error_texts_are_plain_sentences(call):
    with pytest.raises(Exception) as raised:
        call()
    text = str(raised.value)
    assert text and not ROUTINE_WORDS.search(text), text
