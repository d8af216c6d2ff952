"""The Python surface every generator class shares: arrays, positions,
arguments, pickling, threads and documentation."""

import copy
import ctypes
import pickle
import pydoc
import threading

import numpy as np
import pytest

import ptseq
from reference import ModuleError

GENERATORS = {
    "sobol": lambda: ptseq.Sobol(6),
    "sobol-2008": lambda: ptseq.Sobol(6, table="2008"),
    "sobol-62-bits": lambda: ptseq.Sobol(6, table="2008", bits=62),
    "halton": lambda: ptseq.Halton(4, bases=[2, 0, 7, 4], seeds=[0, 3, 0, 1], leaps=[1, 1, 5, 2]),
    "reverse-halton": lambda: ptseq.ReverseHalton(3, bases=[3, 5, 2]),
    "faure": lambda: ptseq.Faure(5),
    "niederreiter": lambda: ptseq.Niederreiter(4, base=9, skip=11),
    "sobol-scrambled": lambda: ptseq.Sobol(6, scramble=True, seed=5),
    "sobol-62-bits-scrambled": lambda: ptseq.Sobol(6, bits=62, scramble=True, seed=5),
    "halton-scrambled": lambda: ptseq.Halton(4, scramble=True, seed=5),
    "reverse-halton-scrambled": lambda: ptseq.ReverseHalton(3, scramble=True, seed=5),
    "faure-scrambled": lambda: ptseq.Faure(5, scramble=True, seed=5),
    "niederreiter-scrambled": lambda: ptseq.Niederreiter(4, base=9, skip=11, scramble=True, seed=5),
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
        (lambda: generator.fast_forward(-1), ValueError),
        (lambda: generator.fast_forward(2**64 - index), ValueError),
        (lambda: setattr(generator, "index", -1), ValueError),
        (lambda: setattr(generator, "index", 2**64), ValueError),
        (lambda: setattr(generator, "d", 3), AttributeError),
        (lambda: setattr(generator, "seed", 3), AttributeError),
    ]:
        with pytest.raises(error):
            call()
        assert generator.index == index


@pytest.mark.parametrize(
    "make, kind, args",
    [
        (lambda: ptseq.Sobol(40), "sobol", (40, 2003)),
        (lambda: ptseq.Sobol(3, table="2008"), "sobol", (3, 2008)),
        (lambda: ptseq.Sobol(40, bits=62), "sobol64", (40, 2003)),
        (lambda: ptseq.Niederreiter(40, base=5), "niederreiter", (40, 5, ctypes.c_uint64(0), None, None)),
    ],
    ids=["sobol", "sobol-2008", "sobol-62-bits", "niederreiter"],
)
def test_a_draw_past_the_last_index_writes_nothing_and_keeps_the_index(library, make, kind, args):
    last = make()
    last.index = last.index_max
    expected = last.random(1)
    # Short draws, and draws long enough to be written in several blocks.
    for before, n, leap in [(1, 3, 0), (1, 2, 1), (1000, 5000, 0), (3000, 2000, 1)]:
        generator = make()
        generator.index = generator.index_max - before
        with pytest.raises(ValueError) as raised:
            generator.random(n, leap=leap)
        assert generator.index == generator.index_max - before
        # The text of the same draw through the C handle, in one call.
        with pytest.raises(ModuleError) as theirs:
            library.handle_points(kind, args, None, n, generator.d, generator.index_max - before, leap)
        assert str(raised.value) == str(theirs.value)
    np.testing.assert_array_equal(generator.fast_forward(3000).random(1), expected)


def test_62_bits_give_the_30_bit_points_and_go_on(library):
    wide, narrow = ptseq.Sobol(7, bits=62), ptseq.Sobol(7)
    assert (wide.bits, narrow.bits) == (62, 30)
    assert (wide.index_max, narrow.index_max) == (2**62 - 1, 2**30 - 1)
    wide.index = narrow.index = 2**30 - 50
    np.testing.assert_array_equal(wide.random(49), narrow.random(49))
    wide.index = 2**40 + 3
    theirs = library.handle_points("sobol64", (7, 2003), None, 3000, 7, 2**40 + 3)
    np.testing.assert_array_equal(wide.random(3000).view(np.uint64), theirs.view(np.uint64))
    assert repr(ptseq.Sobol(2, bits=62)) == "Sobol(d=2, table='2003', bits=62)"


def test_threads_sharing_one_object_take_turns():
    shared = ptseq.Sobol(8)
    parts = []

    def draw():
        for _ in range(200):
            parts.append(shared.random(50))

    threads = [threading.Thread(target=draw) for _ in range(4)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert shared.index == 40000
    # Every point drawn exactly once, whatever the order of the draws.
    drawn = np.vstack(parts)
    expected = ptseq.Sobol(8).random(40000)
    np.testing.assert_array_equal(drawn[np.lexsort(drawn.T)], expected[np.lexsort(expected.T)])


def test_parameters_read_back():
    halton = ptseq.Halton(4, bases=[0, 0, 7, 0], seeds=[1, 2, 3, 4], leaps=[4, 3, 2, 1])
    assert (halton.d, halton.bases, halton.seeds, halton.leaps) == (4, (2, 3, 7, 7), (1, 2, 3, 4), (4, 3, 2, 1))
    assert ptseq.Halton(3).bases == (2, 3, 5) and ptseq.Halton(3).leaps == (1, 1, 1)
    assert ptseq.ReverseHalton(4).bases == (2, 3, 5, 7)
    assert [ptseq.Faure(d).base for d in (1, 2, 3, 4, 8, 14)] == [2, 2, 3, 5, 11, 17]
    assert ptseq.Faure(3, base=7).base == 7
    assert ptseq.Sobol(5).table == "2003" and ptseq.Sobol(5, table=2008).table == "2008"
    nied = ptseq.Niederreiter(3, base=4, skip=9)
    assert (nied.d, nied.base, nied.skip, nied.index) == (3, 4, 9, 9)
    assert nied.base**nied.digit_count - 1 >= nied.index_max
    assert repr(ptseq.Faure(3, scramble=True, seed=2)) == "Faure(d=3, base=3, scramble=True, seed=2)"
    assert repr(ptseq.Sobol(2)) == "Sobol(d=2, table='2003')"


@pytest.mark.parametrize(
    "call, error",
    [
        (lambda: ptseq.Sobol(3, table="2010"), ValueError),
        (lambda: ptseq.Sobol(3, bits=64), ValueError),
        (lambda: ptseq.Sobol(2**31), ValueError),
        (lambda: ptseq.Sobol("3"), TypeError),
        (lambda: ptseq.Halton(2, bases=[2, 2**40]), ValueError),
        (lambda: ptseq.Halton(2, seeds=[0, 2**64]), ValueError),
        (lambda: ptseq.Halton(2, bases=[2, 3.5]), TypeError),
        (lambda: ptseq.Halton(2, bases=[2]), ValueError),
        (lambda: ptseq.Halton(2, seeds=[1, 2, 3]), ValueError),
        (lambda: ptseq.ReverseHalton(2, bases=[3]), ValueError),
        (lambda: ptseq.Sobol(3, scramble=True, seed=-1), ValueError),
        (lambda: ptseq.Sobol(3, scramble=True, seed=2**64), ValueError),
    ],
)
def test_constructor_arguments_are_checked(call, error):
    with pytest.raises(error):
        call()


def test_rows_take_numpy_integers_and_arrays():
    bases = np.array([2, 5, 3], dtype=np.int64)
    generator = ptseq.Halton(np.int32(3), bases=bases, seeds=np.arange(3, dtype=np.uint64))
    assert generator.bases == (2, 5, 3) and generator.seeds == (0, 1, 2)
    np.testing.assert_array_equal(
        generator.random(np.int64(20)), ptseq.Halton(3, bases=[2, 5, 3], seeds=[0, 1, 2]).random(20)
    )


def test_help_explains_the_parameters():
    text = pydoc.render_doc(ptseq.Niederreiter)
    for words in ["d        -- dimension, 1 ... 50", "prime power", "skip     -- the index of the first point",
                  "random(n=1, *, leap=0)", "fast_forward", "reset"]:
        assert words in text
    for cls in (ptseq.Sobol, ptseq.Halton, ptseq.ReverseHalton, ptseq.Faure, ptseq.Niederreiter):
        assert "d        -- dimension" in cls.__doc__
        for name in ("random", "fast_forward", "reset", "index", "d", "seed", "scrambled"):
            assert getattr(cls, name).__doc__, f"{cls.__name__}.{name} has no docstring"
