"""The Python objects give the process-wide modules' points and error texts,
called through libptseq's exported C functions."""

import math

import numpy as np
import pytest

import ptseq
from reference import ModuleError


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
    ("sobol-40", lambda: ptseq.Sobol(40), 0, 4096, 0, lambda lib, tmp: lib.sobol(40, 0, 4096), same),
    ("sobol-leap", lambda: ptseq.Sobol(7), 1000, 300, 2, lambda lib, tmp: lib.sobol(7, 1000, 300, 2), same_single),
    # A negative seed counts as 0; a negative leap as 0.
    ("sobol-negative-seed", lambda: ptseq.Sobol(5), 0, 50, 0, lambda lib, tmp: lib.sobol(5, -7, 50), same),
    ("sobol-negative-leap", lambda: ptseq.Sobol(5), 9, 50, 0, lambda lib, tmp: lib.sobol(5, 9, 50, -3), same),
    (
        "sobol-last-indices",
        lambda: ptseq.Sobol(1111),
        2**30 - 301,
        300,
        0,
        lambda lib, tmp: lib.sobol(1111, 2**30 - 301, 300),
        same_single,
    ),
    (
        "halton-defaults",
        lambda: ptseq.Halton(40),
        0,
        4096,
        0,
        lambda lib, tmp: lib.halton(40, None, None, None, 0, 4096),
        same,
    ),
    (
        "halton-bases-seeds-leaps",
        lambda: ptseq.Halton(5, bases=[2, 3, 5, 6, 0], seeds=[0, 5, 17, 3, 1], leaps=[1, 2, 3, 7, 1]),
        10,
        200,
        3,
        lambda lib, tmp: lib.halton(5, [2, 3, 5, 6, 0], [0, 5, 17, 3, 1], [1, 2, 3, 7, 1], 10, 200, 3),
        same,
    ),
    (
        "halton-negative-leap",
        lambda: ptseq.Halton(3, seeds=[4, 0, 9]),
        3,
        100,
        0,
        lambda lib, tmp: lib.halton(3, None, [4, 0, 9], None, 3, 100, -2),
        same,
    ),
    (
        "reverse-halton-primes",
        lambda: ptseq.ReverseHalton(6),
        0,
        1000,
        0,
        lambda lib, tmp: lib.reverse_halton(6, [2, 3, 5, 7, 11, 13], 0, 1000),
        same,
    ),
    (
        "reverse-halton-bases-leap",
        lambda: ptseq.ReverseHalton(3, bases=[4, 6, 9]),
        7,
        300,
        1,
        lambda lib, tmp: lib.reverse_halton(3, [4, 6, 9], 7, 300, 1),
        same,
    ),
    ("faure-default-base", lambda: ptseq.Faure(4), 0, 1000, 0, lambda lib, tmp: lib.faure(4, 0, 0, 1000), same),
    (
        "faure-base-7-leap",
        lambda: ptseq.Faure(3, base=7),
        100,
        200,
        2,
        lambda lib, tmp: lib.faure(3, 7, 100, 200, 2),
        same,
    ),
    # A negative seed becomes q**4 - 1 = 80 in base 3.
    ("faure-negative-seed", lambda: ptseq.Faure(3), 80, 10, 0, lambda lib, tmp: lib.faure(3, 0, -1, 10), same),
    (
        "faure-many-digits",
        lambda: ptseq.Faure(11, base=11),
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
            lambda q=q, d=d, skip=skip: ptseq.Niederreiter(d, base=q, skip=skip),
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
    points = ptseq.Sobol(1111).fast_forward(2**29 + 12345).random(64) * 2.0**30
    np.testing.assert_array_equal(points, np.floor(points))
    assert points.max() < 2.0**30


# Parameters refused by the object and by the module's start, with the same text.
ERRORS = [
    ("sobol-dim-0", lambda: ptseq.Sobol(0), lambda lib, tmp: lib.sobol(0, 0, 1)),
    ("halton-dim-0", lambda: ptseq.Halton(0), lambda lib, tmp: lib.halton(0, [], [], [], 0, 1)),
    (
        "halton-negative-seed",
        lambda: ptseq.Halton(2, seeds=[0, -3]),
        lambda lib, tmp: lib.halton(2, None, [0, -3], None, 0, 1),
    ),
    (
        "halton-negative-leap",
        lambda: ptseq.Halton(2, leaps=[1, -1]),
        lambda lib, tmp: lib.halton(2, None, None, [1, -1], 0, 1),
    ),
    (
        "halton-zero-leap-before-negative",
        lambda: ptseq.Halton(2, leaps=[0, -1]),
        lambda lib, tmp: lib.halton(2, None, None, [0, -1], 0, 1),
    ),
    (
        "halton-seed-before-leap",
        lambda: ptseq.Halton(2, seeds=[1, -1], leaps=[0, 1]),
        lambda lib, tmp: lib.halton(2, None, [1, -1], [0, 1], 0, 1),
    ),
    (
        "halton-leap-before-base",
        lambda: ptseq.Halton(2, bases=[1, 0], leaps=[1, -5]),
        lambda lib, tmp: lib.halton(2, [1, 0], None, [1, -5], 0, 1),
    ),
    (
        "halton-negative-seed-dim-0",
        lambda: ptseq.Halton(0, seeds=[-1]),
        lambda lib, tmp: lib.halton(0, [0], [-1], [1], 0, 1),
    ),
    ("halton-base-1", lambda: ptseq.Halton(3, bases=[2, 1, 0]), lambda lib, tmp: lib.halton(3, [2, 1, 0], None, None, 0, 1)),
    ("halton-base-negative", lambda: ptseq.Halton(2, bases=[-4, 3]), lambda lib, tmp: lib.halton(2, [-4, 3], None, None, 0, 1)),
    ("reverse-halton-dim-0", lambda: ptseq.ReverseHalton(0), lambda lib, tmp: lib.reverse_halton(0, [], 0, 1)),
    (
        "reverse-halton-base-0",
        lambda: ptseq.ReverseHalton(3, bases=[2, 3, 0]),
        lambda lib, tmp: lib.reverse_halton(3, [2, 3, 0], 0, 1),
    ),
    (
        "reverse-halton-base-negative",
        lambda: ptseq.ReverseHalton(2, bases=[-2, 3]),
        lambda lib, tmp: lib.reverse_halton(2, [-2, 3], 0, 1),
    ),
    ("faure-dim-0", lambda: ptseq.Faure(0), lambda lib, tmp: lib.faure(0, 0, 0, 1)),
    ("faure-negative-base", lambda: ptseq.Faure(3, base=-2), lambda lib, tmp: lib.faure(3, -2, 0, 1)),
    ("faure-no-tabled-prime", lambda: ptseq.Faure(13500), lambda lib, tmp: lib.faure(13500, 0, 0, 1)),
    (
        "niederreiter-negative-skip",
        lambda: ptseq.Niederreiter(2, skip=-1),
        lambda lib, tmp: lib.niederreiter(2, 2, -1, 1, 0, tmp),
    ),
    # A draw past the index range: the module reports its first refused index.
    (
        "sobol-past-the-last-index",
        lambda: ptseq.Sobol(2).fast_forward(2**30 - 2).random(2),
        lambda lib, tmp: lib.sobol(2, 2**30 - 2, 2),
    ),
]


@pytest.mark.parametrize("ours, module", [c[1:] for c in ERRORS], ids=[c[0] for c in ERRORS])
def test_errors_carry_the_module_text(library, tmp_path, ours, module):
    with pytest.raises(ModuleError) as theirs:
        module(library, str(tmp_path))
    with pytest.raises(ValueError) as raised:
        ours()
    assert str(raised.value) == str(theirs.value)


def test_the_2003_table_refuses_1112_dimensions_as_the_module_and_names_the_2008_table(library):
    with pytest.raises(ModuleError) as theirs:
        library.sobol(1112, 0, 1)
    with pytest.raises(ValueError) as raised:
        ptseq.Sobol(1112)
    assert str(raised.value).startswith(str(theirs.value))
    assert "2008" in str(raised.value)


# The Niederreiter objects refuse what the module refuses, in the user's words.
NIEDERREITER_REFUSALS = [
    ("dim-0", lambda: ptseq.Niederreiter(0), (0, 2, 0), "dim must be between 1 and 50 (got 0)"),
    ("dim-51", lambda: ptseq.Niederreiter(51), (51, 2, 0), "dim must be between 1 and 50 (got 51)"),
    ("base-0", lambda: ptseq.Niederreiter(2, base=0), (2, 0, 0), "base must be a prime power between 2 and 50 (got 0)"),
    ("base-1", lambda: ptseq.Niederreiter(2, base=1), (2, 1, 0), "base must be a prime power between 2 and 50 (got 1)"),
    (
        "base-6",
        lambda: ptseq.Niederreiter(2, base=6),
        (2, 6, 0),
        "base must be a prime power between 2 and 50 (got 6); the nearest are 5 and 7",
    ),
    ("base-53", lambda: ptseq.Niederreiter(2, base=53), (2, 53, 0), "base must be a prime power between 2 and 50 (got 53)"),
    ("base-64", lambda: ptseq.Niederreiter(2, base=64), (2, 64, 0), "base must be a prime power between 2 and 50 (got 64)"),
    (
        "base-before-skip",
        lambda: ptseq.Niederreiter(2, base=6, skip=-1),
        (2, 6, -1),
        "base must be a prime power between 2 and 50 (got 6); the nearest are 5 and 7",
    ),
]


@pytest.mark.parametrize("ours, start, text", [c[1:] for c in NIEDERREITER_REFUSALS], ids=[c[0] for c in NIEDERREITER_REFUSALS])
def test_niederreiter_refuses_what_the_module_refuses_in_the_users_words(library, tmp_path, ours, start, text):
    dim, base, skip = start
    with pytest.raises(ModuleError):
        library.niederreiter(dim, base, skip, 1, 0, str(tmp_path))
    with pytest.raises(ValueError) as raised:
        ours()
    assert str(raised.value) == text
