"""The Python objects give the process-wide modules' points, called through
libptseq's exported C functions, and the error texts and codes of the one C
generator handle."""

import math

import numpy as np
import pytest

import ptseq
from reference import HandleError


def module_digits(q):
    """The base-q digits a process-wide Niederreiter point keeps: as many as
    q**m - 1 fits a 32-bit signed integer, at most 20."""
    return min(20, int(math.log(2.0**31 - 1) / math.log(q)))


def same(ours, theirs):
    np.testing.assert_array_equal(ours.view(np.uint64), np.ascontiguousarray(theirs).view(np.uint64))


def same_single(ours, theirs):
    # i4_sobol gives single-precision points: numerator / 2**30 rounded to float.
    np.testing.assert_array_equal(ours.astype(np.float32).astype(np.float64), theirs)


def same_leading_digits(q):
    def check(ours, theirs):
        # The object keeps more digits than the module: the module's point is
        # the object's cut after module_digits(q) digits.
        rest = ours - theirs
        assert rest.min() > -1e-15, "a leading digit differs"
        assert rest.max() < float(q) ** -module_digits(q), "a leading digit differs"

    return check


# id, object, its first index, n, leap, the module's points, comparison
CASES = [
    ("sobol-40", lambda: ptseq.Sobol(40, scramble=False), 0, 4096, 0, lambda lib, tmp: lib.sobol(40, 0, 4096), same),
    ("sobol-leap", lambda: ptseq.Sobol(7, scramble=False), 1000, 300, 2, lambda lib, tmp: lib.sobol(7, 1000, 300, 2), same_single),
    # A negative seed counts as 0; a negative leap as 0.
    ("sobol-negative-seed", lambda: ptseq.Sobol(5, scramble=False), 0, 50, 0, lambda lib, tmp: lib.sobol(5, -7, 50), same),
    ("sobol-negative-leap", lambda: ptseq.Sobol(5, scramble=False), 9, 50, 0, lambda lib, tmp: lib.sobol(5, 9, 50, -3), same),
    (
        "sobol-last-indices",
        lambda: ptseq.Sobol(1111, scramble=False),
        2**30 - 301,
        300,
        0,
        lambda lib, tmp: lib.sobol(1111, 2**30 - 301, 300),
        same_single,
    ),
    (
        "halton-defaults",
        lambda: ptseq.Halton(40, scramble=False),
        0,
        4096,
        0,
        lambda lib, tmp: lib.halton(40, None, None, None, 0, 4096),
        same,
    ),
    (
        "halton-bases-offsets-steps",
        lambda: ptseq.Halton(5, bases=[2, 3, 5, 6, 11], offsets=[0, 5, 17, 3, 1], steps=[1, 2, 3, 7, 1], scramble=False),
        10,
        200,
        3,
        lambda lib, tmp: lib.halton(5, [2, 3, 5, 6, 0], [0, 5, 17, 3, 1], [1, 2, 3, 7, 1], 10, 200, 3),
        same,
    ),
    (
        "halton-negative-leap",
        lambda: ptseq.Halton(3, offsets=[4, 0, 9], scramble=False),
        3,
        100,
        0,
        lambda lib, tmp: lib.halton(3, None, [4, 0, 9], None, 3, 100, -2),
        same,
    ),
    (
        "reverse-halton-primes",
        lambda: ptseq.ReverseHalton(6, scramble=False),
        0,
        1000,
        0,
        lambda lib, tmp: lib.reverse_halton(6, [2, 3, 5, 7, 11, 13], 0, 1000),
        same,
    ),
    (
        "reverse-halton-bases-leap",
        lambda: ptseq.ReverseHalton(3, bases=[4, 6, 9], scramble=False),
        7,
        300,
        1,
        lambda lib, tmp: lib.reverse_halton(3, [4, 6, 9], 7, 300, 1),
        same,
    ),
    ("faure-default-base", lambda: ptseq.Faure(4, scramble=False), 0, 1000, 0, lambda lib, tmp: lib.faure(4, 0, 0, 1000), same),
    (
        "faure-base-7-leap",
        lambda: ptseq.Faure(3, base=7, scramble=False),
        100,
        200,
        2,
        lambda lib, tmp: lib.faure(3, 7, 100, 200, 2),
        same,
    ),
    # A negative seed becomes q**4 - 1 = 80 in base 3.
    ("faure-negative-seed", lambda: ptseq.Faure(3, scramble=False), 80, 10, 0, lambda lib, tmp: lib.faure(3, 0, -1, 10), same),
    (
        "faure-many-digits",
        lambda: ptseq.Faure(11, base=11, scramble=False),
        14400,
        500,
        0,
        lambda lib, tmp: lib.faure(11, 11, 14400, 500),
        same,
    ),
]
for q, d, skip, leap in [(2, 20, 0, 0), (2, 3, 1000, 1), (3, 5, 17, 0), (4, 4, 0, 2), (7, 3, 5, 0), (8, 6, 0, 0),
                         (9, 2, 40, 0), (25, 7, 0, 1), (49, 2, 3, 0)]:
    CASES.append(
        (
            f"niederreiter-base-{q}",
            lambda q=q, d=d: ptseq.Niederreiter(d, base=q, scramble=False),
            skip,
            1000,
            leap,
            lambda lib, tmp, q=q, d=d, skip=skip, leap=leap: lib.niederreiter(d, q, skip, 1000, leap, tmp),
            same_leading_digits(q),
        )
    )


@pytest.mark.parametrize("make, first, n, leap, module, compare", [c[1:] for c in CASES], ids=[c[0] for c in CASES])
def test_points_equal_the_module(library, tmp_path, make, first, n, leap, module, compare):
    generator = make()
    generator.index = first
    ours = generator.random(n, leap=leap)
    compare(ours, module(library, str(tmp_path)))
    assert generator.index == first + n * (1 + leap)


def test_sobol_points_are_numerators_over_2_to_the_30():
    points = ptseq.Sobol(1111, scramble=False).fast_forward(2**29 + 12345).random(64) * 2.0**30
    np.testing.assert_array_equal(points, np.floor(points))
    assert points.max() < 2.0**30


# Parameters and draws refused, with the C generator handle's text; its
# code chooses the exception.
EXCEPTIONS = {"bad_parameter": ValueError, "out_of_range": ptseq.RangeError, "no_memory": MemoryError, "file": OSError}

ERRORS = [
    ("sobol-dim-0", lambda: ptseq.Sobol(0), "sobol", 0, {}),
    ("sobol-table-2010", lambda: ptseq.Sobol(2, table="2010"), "sobol", 2, {"table": "2010"}),
    ("sobol-bits-64", lambda: ptseq.Sobol(2, bits=64), "sobol", 2, {"bits": "64"}),
    ("sobol-2008-21202", lambda: ptseq.Sobol(21202, table="2008"), "sobol", 21202, {"table": "2008"}),
    ("halton-dim-0", lambda: ptseq.Halton(0), "halton", 0, {}),
    ("halton-base-1", lambda: ptseq.Halton(3, bases=[2, 1, 5]), "halton", 3, {"bases": "2,1,5"}),
    ("halton-base-negative", lambda: ptseq.Halton(2, bases=[-4, 3]), "halton", 2, {"bases": "-4,3"}),
    ("halton-bases-too-few", lambda: ptseq.Halton(2, bases=[2]), "halton", 2, {"bases": "2"}),
    ("halton-step-0", lambda: ptseq.Halton(2, steps=[1, 0]), "halton", 2, {"steps": "1,0"}),
    ("reverse-halton-dim-0", lambda: ptseq.ReverseHalton(0), "revhalton", 0, {}),
    ("reverse-halton-base-0", lambda: ptseq.ReverseHalton(3, bases=[2, 3, 0]), "revhalton", 3, {"bases": "2,3,0"}),
    ("reverse-halton-base-negative", lambda: ptseq.ReverseHalton(2, bases=[-2, 3]), "revhalton", 2, {"bases": "-2,3"}),
    ("faure-dim-0", lambda: ptseq.Faure(0), "faure", 0, {}),
    ("faure-negative-base", lambda: ptseq.Faure(3, base=-2), "faure", 3, {"base": "-2"}),
    ("niederreiter-dim-0", lambda: ptseq.Niederreiter(0), "niederreiter", 0, {}),
    ("niederreiter-dim-51", lambda: ptseq.Niederreiter(51), "niederreiter", 51, {}),
    *[
        (f"niederreiter-base-{q}", lambda q=q: ptseq.Niederreiter(2, base=q), "niederreiter", 2, {"base": str(q)})
        for q in (0, 1, 6, 53, 64)
    ],
    (
        "niederreiter-missing-table-files",
        lambda: ptseq.Niederreiter(
            2, arithmetic_file="/nonexistent/gfarit.txt", polynomial_file="/nonexistent/gfplys.txt"
        ),
        "niederreiter",
        2,
        {"arithmetic_file": "/nonexistent/gfarit.txt", "polynomial_file": "/nonexistent/gfplys.txt"},
    ),
    (
        "niederreiter-one-table-file",
        lambda: ptseq.Niederreiter(2, polynomial_file="gfplys.txt"),
        "niederreiter",
        2,
        {"polynomial_file": "gfplys.txt"},
    ),
]


@pytest.mark.parametrize("ours, kind, d, parameters", [c[1:] for c in ERRORS], ids=[c[0] for c in ERRORS])
def test_errors_carry_the_handle_text_and_code(library, ours, kind, d, parameters):
    with pytest.raises(HandleError) as theirs:
        library.generator_new(kind, d, parameters)
    with pytest.raises(Exception) as raised:
        ours()
    assert type(raised.value) is EXCEPTIONS[theirs.value.code]
    assert str(raised.value) == str(theirs.value)


REFUSED_DRAWS = [
    # id, object, kind, parameters, index, n, leap
    ("sobol-memory", lambda: ptseq.Sobol(3, bits=62, scramble=False), "sobol", {"bits": "62"}, 5, 2**62, 0),
    ("sobol-range", lambda: ptseq.Sobol(3, scramble=False), "sobol", {}, 2**29, 2**29 + 1, 0),
    ("sobol-leap", lambda: ptseq.Sobol(3, scramble=False), "sobol", {}, 0, 2**20, 2**10),
    ("halton-memory", lambda: ptseq.Halton(4, scramble=False), "halton", {}, 0, 2**62, 0),
    ("niederreiter-range", lambda: ptseq.Niederreiter(3, base=7, scramble=False), "niederreiter", {"base": "7"}, 10, 2**63, 0),
]


@pytest.mark.parametrize(
    "make, kind, parameters, index, n, leap", [c[1:] for c in REFUSED_DRAWS], ids=[c[0] for c in REFUSED_DRAWS]
)
def test_refused_draws_carry_the_handle_text_and_code(library, make, kind, parameters, index, n, leap):
    with pytest.raises(HandleError) as theirs:
        library.generator_check(kind, make().d, parameters, n, index, leap)
    generator = make()
    generator.index = index
    with pytest.raises(Exception) as raised:
        generator.random(n, leap=leap)
    assert type(raised.value) is EXCEPTIONS[theirs.value.code]
    assert str(raised.value) == str(theirs.value)
    assert generator.index == index


def test_the_2003_table_refuses_1112_dimensions_and_names_the_2008_table(library):
    with pytest.raises(HandleError) as theirs:
        library.generator_new("sobol", 1112)
    with pytest.raises(ValueError) as raised:
        ptseq.Sobol(1112)
    assert str(raised.value) == str(theirs.value)
    assert "2008" in str(raised.value)


def test_faure_takes_dimensions_past_the_module_prime_table():
    generator = ptseq.Faure(13500)
    assert generator.base == 13513
    assert generator.random(1).shape == (1, 13500)
