"""The Python surface every generator class shares: arrays, positions,
arguments, pickling, threads and documentation."""

import copy
import doctest
import inspect
import pickle
import pydoc
import threading

import numpy as np
import pytest

import ptseq
from reference import HandleError

GENERATORS = {
    "sobol": lambda: ptseq.Sobol(6, scramble=False),
    "sobol-2008": lambda: ptseq.Sobol(6, table="2008", scramble=False),
    "sobol-62-bits": lambda: ptseq.Sobol(6, table="2008", bits=62, scramble=False),
    "halton": lambda: ptseq.Halton(4, bases=[2, 3, 7, 4], offsets=[0, 3, 0, 1], steps=[1, 1, 5, 2], scramble=False),
    "reverse-halton": lambda: ptseq.ReverseHalton(3, bases=[3, 5, 2], scramble=False),
    "faure": lambda: ptseq.Faure(5, scramble=False),
    "niederreiter": lambda: ptseq.Niederreiter(4, base=9, scramble=False),
    "sobol-scrambled": lambda: ptseq.Sobol(6, scramble=True, seed=5),
    "sobol-62-bits-scrambled": lambda: ptseq.Sobol(6, bits=62, scramble=True, seed=5),
    "halton-scrambled": lambda: ptseq.Halton(4, scramble=True, seed=5),
    "reverse-halton-scrambled": lambda: ptseq.ReverseHalton(3, scramble=True, seed=5),
    "faure-scrambled": lambda: ptseq.Faure(5, scramble=True, seed=5),
    "niederreiter-scrambled": lambda: ptseq.Niederreiter(4, base=9, scramble=True, seed=5),
}
every_generator = pytest.mark.parametrize("make", GENERATORS.values(), ids=GENERATORS.keys())


@every_generator
def test_random_gives_a_new_c_contiguous_float64_array(make):
    generator = make()
    points = generator.random(300)
    assert points.shape == (300, generator.d)
    assert points.dtype == np.float64
    assert points.flags.c_contiguous and points.flags.owndata and points.flags.writeable
    assert points.min() >= 0.0 and points.max() < 1.0
    assert generator.random(0).shape == (0, generator.d)
    assert generator.random().shape == (1, generator.d)


@every_generator
def test_draws_in_parts_leaps_and_moves_give_the_same_points(make):
    whole = make().random(600)
    generator = make()
    start = generator.index
    np.testing.assert_array_equal(np.vstack([generator.random(n) for n in (1, 250, 49, 300)]), whole)
    assert generator.index == start + 600

    leaping = make()
    np.testing.assert_array_equal(leaping.random(150, leap=3), whole[::4])
    assert leaping.index == start + 600

    moved = make()
    assert moved.fast_forward(123) is moved
    np.testing.assert_array_equal(moved.random(10), whole[123:133])
    moved.index = start + 7
    np.testing.assert_array_equal(moved.random(3), whole[7:10])
    assert moved.reset() is moved
    assert moved.index == start
    np.testing.assert_array_equal(moved.random(5), whole[:5])


@every_generator
def test_pickles_and_copies_keep_parameters_scrambling_and_index(make):
    generator = make().fast_forward(40)
    expected = copy.deepcopy(generator).random(20)
    for twin in (pickle.loads(pickle.dumps(generator)), copy.copy(generator)):
        assert repr(twin) == repr(generator)
        assert (twin.index, twin.seed, twin.scrambled) == (generator.index, generator.seed, generator.scrambled)
        np.testing.assert_array_equal(twin.random(20), expected)
    assert generator.index == 40 + make().index


@every_generator
def test_bad_arguments_raise_without_moving(make):
    generator = make().fast_forward(5)
    index = generator.index
    for call, error in [
        (lambda: generator.random(-1), ValueError),
        (lambda: generator.random(2.5), TypeError),
        (lambda: generator.random(3, leap=-1), ValueError),
        (lambda: generator.random(2**64), ptseq.RangeError),
        (lambda: generator.fast_forward(-1), ValueError),
        (lambda: generator.fast_forward(2**64 - index), ptseq.RangeError),
        (lambda: setattr(generator, "index", -1), ValueError),
        (lambda: setattr(generator, "index", 2**64), ptseq.RangeError),
        (lambda: setattr(generator, "index_max", 3), AttributeError),
        (lambda: setattr(generator, "d", 3), AttributeError),
        (lambda: setattr(generator, "seed", 3), AttributeError),
    ]:
        with pytest.raises(error):
            call()
        assert generator.index == index


@pytest.mark.parametrize(
    "make, kind, parameters",
    [
        (lambda: ptseq.Sobol(40, scramble=False), "sobol", {}),
        (lambda: ptseq.Sobol(3, table="2008", scramble=False), "sobol", {"table": "2008"}),
        (lambda: ptseq.Sobol(40, bits=62, scramble=False), "sobol", {"bits": "62"}),
        (lambda: ptseq.Niederreiter(40, base=5, scramble=False), "niederreiter", {"base": "5"}),
    ],
    ids=["sobol", "sobol-2008", "sobol-62-bits", "niederreiter"],
)
def test_a_draw_past_the_last_index_writes_nothing_and_keeps_the_index(library, make, kind, parameters):
    last = make()
    last.index = last.index_max
    expected = last.random(1)
    # Short draws, and draws long enough to be written in several blocks.
    for before, n, leap in [(1, 3, 0), (1, 2, 1), (1000, 5000, 0), (3000, 2000, 1)]:
        generator = make()
        generator.index = generator.index_max - before
        with pytest.raises(ptseq.RangeError) as raised:
            generator.random(n, leap=leap)
        assert generator.index == generator.index_max - before
        # The text of the same draw through the C handle, in one call.
        with pytest.raises(HandleError) as theirs:
            library.generator_points(kind, generator.d, parameters, None, n, generator.index_max - before, leap)
        assert theirs.value.code == "out_of_range"
        assert str(raised.value) == str(theirs.value)
    np.testing.assert_array_equal(generator.fast_forward(3000).random(1), expected)


def test_62_bits_give_the_30_bit_points_and_go_on(library):
    wide, narrow = ptseq.Sobol(7, bits=62, scramble=False), ptseq.Sobol(7, scramble=False)
    assert (wide.bits, narrow.bits) == (62, 30)
    assert wide.index_max == 2**62 - 1 - (2**30 - 1 - narrow.index_max)
    assert narrow.index_max in (2**30 - 2, 2**30 - 1)
    wide.index = narrow.index = narrow.index_max - 48
    np.testing.assert_array_equal(wide.random(49), narrow.random(49))
    wide.index = 2**40 + 3
    theirs = library.generator_points("sobol", 7, {"bits": "62"}, None, 3000, 2**40 + 3)
    np.testing.assert_array_equal(wide.random(3000).view(np.uint64), theirs.view(np.uint64))
    assert repr(ptseq.Sobol(2, bits=62, scramble=False)) == "Sobol(d=2, table='2003', bits=62, scramble=False)"


def test_threads_sharing_one_object_take_turns():
    shared = ptseq.Sobol(8, scramble=False)
    parts = []

    seen = []

    # Short draws (made with the GIL held) between long ones (made with the
    # GIL released, while the others wait for the lock), and reads of the
    # index between them.
    def draw():
        for _ in range(20):
            parts.append(shared.random(50))
            parts.append(shared.random(5000))
            seen.append(shared.index)

    threads = [threading.Thread(target=draw) for _ in range(4)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    total = 4 * 20 * 5050
    assert shared.index == total and max(seen) == total and min(seen) >= 5050
    # Every point drawn exactly once, whatever the order of the draws.
    drawn = np.vstack(parts)
    expected = ptseq.Sobol(8, scramble=False).random(total)
    np.testing.assert_array_equal(drawn[np.lexsort(drawn.T)], expected[np.lexsort(expected.T)])


def test_parameters_read_back():
    halton = ptseq.Halton(4, bases=[2, 3, 7, 7], offsets=[1, 2, 3, 4], steps=[4, 3, 2, 1])
    assert (halton.d, halton.bases, halton.offsets, halton.steps) == (4, (2, 3, 7, 7), (1, 2, 3, 4), (4, 3, 2, 1))
    assert ptseq.Halton(3).bases == (2, 3, 5) and ptseq.Halton(3).steps == (1, 1, 1)
    assert ptseq.Halton(3).offsets == (0, 0, 0)
    assert ptseq.ReverseHalton(4).bases == (2, 3, 5, 7)
    assert [ptseq.Faure(d).base for d in (1, 2, 3, 4, 8, 14)] == [2, 2, 3, 5, 11, 17]
    assert ptseq.Faure(3, base=7).base == 7
    assert ptseq.Sobol(5).table == "2003" and ptseq.Sobol(5, table=2008).table == "2008"
    assert (ptseq.Sobol(5).bits, ptseq.Sobol(5, bits=62).bits) == (30, 62)
    nied = ptseq.Niederreiter(3, base=4)
    assert (nied.d, nied.base, nied.index, nied.arithmetic_file, nied.polynomial_file) == (3, 4, 0, None, None)
    assert repr(ptseq.Faure(3, scramble=True, seed=2)) == "Faure(d=3, base=3, scramble=True, seed=2)"
    assert repr(ptseq.Sobol(2, scramble=False)) == "Sobol(d=2, table='2003', scramble=False)"
    assert repr(ptseq.Halton(2, offsets=[0, 5], scramble=False)) == (
        "Halton(d=2, bases=(2, 3), offsets=(0, 5), steps=(1, 1), scramble=False)"
    )
    assert repr(ptseq.Niederreiter(2, scramble=False)) == "Niederreiter(d=2, base=2, scramble=False)"


SIGNATURES = [
    (ptseq.Sobol, "(d, *, table='2003', bits=30, directions=None, order=1, scramble=True, seed=None, rng=None)"),
    (ptseq.Halton, "(d, *, bases=None, offsets=None, steps=None, scramble=True, seed=None, rng=None)"),
    (ptseq.ReverseHalton, "(d, *, bases=None, scramble=True, seed=None, rng=None)"),
    (ptseq.Faure, "(d, *, base=None, scramble=True, seed=None, rng=None)"),
    (ptseq.Niederreiter, "(d, *, base=2, arithmetic_file=None, polynomial_file=None, scramble=True, seed=None, rng=None)"),
]


SIGNATURES_NAMES = [cls.__name__ for cls, _ in SIGNATURES]


@pytest.mark.parametrize("cls, signature", SIGNATURES, ids=[c.__name__ for c, _ in SIGNATURES])
def test_classes_have_real_signatures(cls, signature):
    assert str(inspect.signature(cls)) == signature
    # Positional arguments in the signature's order; keyword-only ones refused
    # positionally, unknown or doubled ones refused.
    names = [p.name for p in inspect.signature(cls).parameters.values() if p.kind == p.POSITIONAL_OR_KEYWORD]
    assert names[0] == "d"
    for call in (lambda: cls(2, *([None] * len(names))), lambda: cls(2, nonesuch=1), lambda: cls(2, d=2)):
        with pytest.raises(TypeError):
            call()


def test_removed_words_are_refused():
    for call in (
        lambda: ptseq.Halton(2, seeds=[0, 1]),
        lambda: ptseq.Halton(2, leaps=[1, 1]),
        lambda: ptseq.Niederreiter(2, skip=3),
    ):
        with pytest.raises(TypeError):
            call()
    for name in ("seeds", "leaps"):
        assert not hasattr(ptseq.Halton(2), name)
    assert not hasattr(ptseq.Niederreiter(2), "skip")


def test_the_table_has_one_class_per_registry_kind_with_its_parameters():
    from ptseq import _kinds, _ptseq

    registry = {name: [p[0] for p in parameters] for name, _, parameters in _ptseq.kinds()}
    table = {entry.kind: [a.name for a in entry.arguments] for entry in _kinds.KINDS}
    assert table == registry
    for entry in _kinds.KINDS:
        cls = getattr(ptseq, entry.cls)
        assert cls in ptseq.__all__ or entry.cls in ptseq.__all__
        assert cls(2)._kind == entry.kind


@pytest.mark.parametrize(
    "call, error, text",
    [
        (lambda: ptseq.Sobol(3, table="2010"), ValueError, None),
        (lambda: ptseq.Sobol(3, bits=64), ValueError, "bits must be 30 or 62 (got 64)"),
        (lambda: ptseq.Sobol(2**31), ValueError, "d must be a 32-bit integer (got 2147483648)"),
        (lambda: ptseq.Sobol("3"), TypeError, "d must be an integer (got '3')"),
        (lambda: ptseq.Sobol(3, bits=30.0), TypeError, "bits must be an integer (got 30.0)"),
        (lambda: ptseq.Halton(2, bases=[2, 2**40]), ValueError, None),
        (
            lambda: ptseq.Halton(2, offsets=[0, 2**64]),
            ValueError,
            "offsets[1] must be at most 2**64 - 1 (got 18446744073709551616)",
        ),
        (lambda: ptseq.Halton(2, offsets=[0, -2]), ValueError, "offsets[1] must be nonnegative (got -2)"),
        (lambda: ptseq.Halton(2, steps=[-1, 1]), ValueError, "steps[0] must be nonnegative (got -1)"),
        (lambda: ptseq.Halton(2, bases=[2, 3.5]), TypeError, "bases[1] must be an integer (got 3.5)"),
        (lambda: ptseq.Halton(2, bases="2,3"), TypeError, "bases must be a sequence of integers (got '2,3')"),
        (lambda: ptseq.Halton(2, bases=7), TypeError, "bases must be a sequence of integers (got 7)"),
        (lambda: ptseq.Halton(2, bases=[2]), ValueError, None),
        (lambda: ptseq.Halton(2, offsets=[1, 2, 3]), ValueError, None),
        (lambda: ptseq.ReverseHalton(2, bases=[3]), ValueError, None),
        (lambda: ptseq.Faure(2, base=2.0), TypeError, "base must be an integer (got 2.0)"),
        (lambda: ptseq.Niederreiter(2, arithmetic_file="a.txt"), ValueError, None),
        (lambda: ptseq.Sobol(3, scramble=True, seed=-1), ValueError, "seed must be nonnegative (got -1)"),
        (
            lambda: ptseq.Sobol(3, scramble=True, seed=2**64),
            ValueError,
            "seed must be at most 2**64 - 1 (got 18446744073709551616)",
        ),
    ],
)
def test_constructor_arguments_are_checked(call, error, text):
    with pytest.raises(error) as raised:
        call()
    assert not isinstance(raised.value, ptseq.RangeError)
    if text is not None:
        assert str(raised.value) == text


def test_rows_take_numpy_integers_and_arrays():
    bases = np.array([2, 5, 3], dtype=np.int64)
    generator = ptseq.Halton(np.int32(3), bases=bases, offsets=np.arange(3, dtype=np.uint64), scramble=False)
    assert generator.bases == (2, 5, 3) and generator.offsets == (0, 1, 2)
    np.testing.assert_array_equal(
        generator.random(np.int64(20)), ptseq.Halton(3, bases=[2, 5, 3], offsets=[0, 1, 2], scramble=False).random(20)
    )


def test_help_explains_the_parameters():
    text = pydoc.render_doc(ptseq.Niederreiter)
    for words in ["Niederreiter(d, *, base=2, arithmetic_file=None", "prime power", "base : int, optional",
                  "random(", "leap", "fast_forward", "reset", "RangeError"]:
        assert words in text, words
    for cls in (ptseq.Sobol, ptseq.Halton, ptseq.ReverseHalton, ptseq.Faure, ptseq.Niederreiter):
        for section in ("Parameters\n----------\nd : int", "References\n----------", "Examples\n--------"):
            assert section in cls.__doc__, f"{cls.__name__} has no {section!r}"
        for name in ("random", "fast_forward", "reset", "index", "index_max", "d", "seed", "scrambled"):
            assert getattr(cls, name).__doc__, f"{cls.__name__}.{name} has no docstring"
        for argument in inspect.signature(cls).parameters:
            if argument not in ("scramble", "seed", "rng", "d"):
                assert getattr(cls, argument).__doc__, f"{cls.__name__}.{argument} has no docstring"


@pytest.mark.parametrize(
    "obj", [ptseq, *(getattr(ptseq, name) for name in SIGNATURES_NAMES)], ids=["ptseq", *SIGNATURES_NAMES]
)
def test_the_examples_in_the_docs_give_what_they_show(obj):
    finder = doctest.DocTestFinder(recurse=False)
    runner = doctest.DocTestRunner(optionflags=doctest.NORMALIZE_WHITESPACE)
    tests = finder.find(obj, globs={})
    assert tests and any(t.examples for t in tests)
    for test in tests:
        runner.run(test)
    assert runner.failures == 0


# Every public callable of the package: the data it works on positional,
# every option keyword-only.
FUNCTION_SIGNATURES = [
    ("scale", "(sample, l_bounds, u_bounds, *, reverse=False)"),
    ("ndtri", "(p)"),
    ("normal", "(generator, n, *, mean=None, cov=None)"),
    ("brownian", "(generator, n, times, *, construction='bridge')"),
    ("discrepancy", "(sample, *, iterative=False, method='CD', workers=1)"),
    ("update_discrepancy", "(x_new, sample, initial_disc)"),
    ("t_value", "(generator, m, projections=None, *, dims=None)"),
    ("estimate", "(f, generator, n, *, replicates=16)"),
    ("dask.random", "(generator, n, *, chunks='auto')"),
    ("Sobol.random_base2", "(self, m)"),
    ("Sobol.integers", "(self, l_bounds, *, u_bounds=None, n=1, endpoint=False)"),
    ("Sobol.fast_forward", "(self, n)"),
    ("Sobol.reset", "(self)"),
]


@pytest.mark.parametrize("name, expected", FUNCTION_SIGNATURES, ids=[f[0] for f in FUNCTION_SIGNATURES])
def test_functions_take_their_options_by_keyword(name, expected):
    import ptseq.dask  # noqa: F401

    obj = ptseq
    for part in name.split("."):
        obj = getattr(obj, part)
    signature = inspect.signature(obj).replace(return_annotation=inspect.Signature.empty)
    shown = signature.replace(parameters=[p.replace(annotation=p.empty) for p in signature.parameters.values()])
    assert str(shown) == expected


def test_random_takes_leap_by_keyword():
    # random is the extension's own: its signature heads its docstring.
    assert ptseq.Sobol.random.__doc__.startswith("random(self: ptseq._ptseq.Generator, n: object = 1, *, leap: object = 0)")
    with pytest.raises(TypeError):
        ptseq.Sobol(2).random(4, 1)


@pytest.mark.parametrize("entry", ptseq._kinds.KINDS, ids=[e.cls for e in ptseq._kinds.KINDS])
def test_only_d_is_positional(entry):
    cls = getattr(ptseq, entry.cls)
    parameters = list(inspect.signature(cls).parameters.values())
    assert [p.name for p in parameters if p.kind != p.KEYWORD_ONLY] == ["d"]
    assert [p.name for p in parameters][-3:] == ["scramble", "seed", "rng"]
    # Sobol(5, True) once read True as the table.
    with pytest.raises(TypeError, match="positional"):
        cls(2, True)
    assert cls(d=2, scramble=False).d == 2
