"""The engines behave as SciPy's on the same calls: the default scrambling,
the seeds, the balance warning of nets in base 2, random_base2's refusal,
integers, reset and fast_forward, each against scipy.stats.qmc on the same
unscrambled points (Sobol with the 2008 table, and Halton, are SciPy's own
points)."""

import warnings

import numpy as np
import pytest

import ptseq
from ptseq import _kinds

qmc = pytest.importorskip("scipy.stats.qmc")

BALANCE = "The balance properties of {} points require n to be a power of 2."


def outcome(call):
    """What a call gives: its value or its exception's type and text, and the
    warnings it issued as (category, text)."""
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        try:
            value = call()
        except Exception as error:  # noqa: BLE001 - the outcome is compared
            value = (type(error), str(error))
    return value, [(w.category, str(w.message)) for w in caught]


def same_outcome(ours, theirs, case):
    (a, warned_a), (b, warned_b) = ours, theirs
    assert warned_a == warned_b, case
    if isinstance(a, np.ndarray) or isinstance(b, np.ndarray):
        assert isinstance(a, np.ndarray) and isinstance(b, np.ndarray), (case, a, b)
        assert a.dtype == b.dtype, case
        np.testing.assert_array_equal(a, b, err_msg=case)
    elif isinstance(a, qmc.QMCEngine) or isinstance(b, qmc.QMCEngine):
        assert isinstance(a, qmc.QMCEngine) and isinstance(b, qmc.QMCEngine), (case, a, b)
    else:
        assert a == b, case


# Call sequences, each step (method, args, kwargs), run on ours and SciPy's
# engines side by side: every step must give the same points, the same
# refusal text and the same warnings.
SEQUENCES = {
    "random 3 warns": [("random", (3,), {})],
    "random 8 is silent": [("random", (8,), {})],
    "random 0 and 1 are silent": [("random", (0,), {}), ("random", (1,), {})],
    "only the first draw warns": [("random", (5,), {}), ("random", (3,), {})],
    "after a power of 2, a draw of 3 is silent": [("random", (4,), {}), ("random", (3,), {})],
    "after fast_forward no draw warns": [("fast_forward", (3,), {}), ("random", (5,), {})],
    "reset warns again": [("random", (6,), {}), ("reset", (), {}), ("random", (6,), {})],
    "random_base2 keeps the balance": [("random_base2", (2,), {}), ("random_base2", (2,), {}), ("random_base2", (3,), {})],
    "random_base2 refuses 4 + 2": [("random_base2", (2,), {}), ("random_base2", (1,), {}), ("random", (2,), {})],
    "random_base2 after 3 points takes 1": [("random", (3,), {}), ("random_base2", (0,), {})],
    "random_base2 after 3 points refuses 2": [("random", (3,), {}), ("random_base2", (1,), {})],
    "random_base2 after fast_forward": [("fast_forward", (12,), {}), ("random_base2", (2,), {}), ("random_base2", (4,), {})],
    "integers with one bound": [("integers", (10,), {"n": 16})],
    "integers in a box": [("integers", ([-3, 5, 0],), {"u_bounds": [4, 9, 2**40], "n": 16})],
    "integers with the endpoint": [("integers", (-2,), {"u_bounds": 3, "n": 32, "endpoint": True})],
    "integers of 5 points warn": [("integers", (7,), {"n": 5})],
    "integers refuse floats": [("integers", (2.5,), {"n": 4})],
    "integers refuse an empty box": [("integers", ([0, 4, 1],), {"u_bounds": [1, 4, 2]})],
    "integers refuse the endpoint below": [("integers", (3,), {"u_bounds": 1, "endpoint": True})],
    "integers refuse bounds of another length": [("integers", ([1, 2],), {"u_bounds": [3, 4]})],
    "fast_forward and reset give self": [("fast_forward", (7,), {}), ("random", (2,), {}), ("reset", (), {}), ("random", (4,), {})],
}

ENGINES = {
    # Ours, SciPy's: the same points.
    "sobol": (lambda: ptseq.Sobol(3, table="2008", scramble=False), lambda: qmc.Sobol(3, scramble=False)),
    "halton": (lambda: ptseq.Halton(3, scramble=False), lambda: qmc.Halton(3, scramble=False)),
}


def sequence_cases():
    for engine, (ours, theirs) in ENGINES.items():
        for name, steps in SEQUENCES.items():
            # SciPy's Halton has no random_base2 and no balance warning.
            if engine == "halton" and any(step[0] == "random_base2" for step in steps):
                continue
            yield pytest.param(ours, theirs, steps, id=f"{engine}: {name}")


@pytest.mark.parametrize("make_ours, make_theirs, steps", sequence_cases())
def test_every_step_gives_what_scipy_gives(make_ours, make_theirs, steps):
    ours, theirs = make_ours(), make_theirs()
    for i, (method, args, kwargs) in enumerate(steps):
        case = f"step {i}: {method}{args} {kwargs}"
        before = ours.index
        mine = outcome(lambda: getattr(ours, method)(*args, **kwargs))
        same_outcome(mine, outcome(lambda: getattr(theirs, method)(*args, **kwargs)), case)
        if isinstance(mine[0], tuple):  # refused: nothing moved
            assert ours.index == before, case
        else:
            assert ours.index == theirs.num_generated, case


# Which points are a net in base 2, and so warn on a first draw of 3.
NETS = [
    ("Sobol", lambda: ptseq.Sobol(2, scramble=False), "Sobol'"),
    ("Sobol scrambled", lambda: ptseq.Sobol(2, seed=1), "Sobol'"),
    ("Sobol order 2", lambda: ptseq.Sobol(2, order=2, seed=1), "Sobol'"),
    ("Sobol 62 bits", lambda: ptseq.Sobol(2, bits=62, seed=1), "Sobol'"),
    ("Niederreiter base 2", lambda: ptseq.Niederreiter(2, seed=1), "Niederreiter"),
    ("Niederreiter base 4", lambda: ptseq.Niederreiter(2, base=4, seed=1), "Niederreiter"),
    ("Niederreiter base 32", lambda: ptseq.Niederreiter(2, base=32, seed=1), "Niederreiter"),
    ("Niederreiter base 3", lambda: ptseq.Niederreiter(2, base=3, seed=1), None),
    ("Niederreiter base 9", lambda: ptseq.Niederreiter(2, base=9, seed=1), None),
    ("lattice sequence", lambda: ptseq.Lattice(2, seed=1), "lattice"),
    ("lattice rule of 1021", lambda: ptseq.Lattice(2, size=1021, seed=1), None),
    ("lattice rule of 1024", lambda: ptseq.Lattice(2, size=1024, seed=1), None),
    ("Halton", lambda: ptseq.Halton(2, seed=1), None),
    ("reverse Halton", lambda: ptseq.ReverseHalton(2, seed=1), None),
    ("Faure", lambda: ptseq.Faure(2, seed=1), None),
]


@pytest.mark.parametrize("make, points", [n[1:] for n in NETS], ids=[n[0] for n in NETS])
def test_nets_in_base_2_warn_on_a_first_draw_of_3(make, points):
    expected = [(UserWarning, BALANCE.format(points))] if points else []
    generator = make()
    drawn, warned = outcome(lambda: generator.random(3))
    assert drawn.shape == (3, 2)
    assert warned == expected
    # The warning points at the caller's line.
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        make().random(3)
    assert all(w.filename == __file__ for w in caught)
    # random_base2 names the class in SciPy's sentence.
    refused, _ = outcome(lambda: generator.random_base2(1))
    noun = points or _kinds.CLASSES[type(generator).__name__]._entry.points
    assert refused == (
        ValueError,
        f"The balance properties of {noun} points require n to be a power of 2. 3 points have been previously "
        f"generated, then: n=3+2**1=5. If you still want to do this, the function "
        f"'{type(generator).__name__}.random()' can be used.",
    )
    assert generator.index == 3


def test_random_base2_refuses_what_is_no_power_of_2():
    generator = ptseq.Sobol(2, seed=1)
    for m, error in [(-1, ValueError), (1.0, TypeError), ("2", TypeError)]:
        with pytest.raises(error):
            generator.random_base2(m)
        assert generator.index == 0
    with pytest.raises(ptseq.RangeError):
        generator.random_base2(31)
    # Past 2**30 with 62 bits: 2**31 - 8 drawn, then 8.
    assert ptseq.Sobol(2, bits=62, seed=1).fast_forward(2**31 - 8).random_base2(3).shape == (8, 2)


CLASSES = [entry.cls for entry in _kinds.KINDS]


@pytest.mark.parametrize("name", CLASSES)
def test_scrambled_by_default_from_a_fresh_seed(name):
    cls = getattr(ptseq, name)
    first, second = cls(2), cls(2)
    assert first.scrambled and second.scrambled
    assert 0 <= first.seed < 2**64 and first.seed != second.seed
    assert not np.array_equal(first.random(16), cls(2, scramble=False).random(16))
    plain = cls(2, scramble=False, seed=5)
    assert (plain.scrambled, plain.seed) == (False, None)


@pytest.mark.parametrize("name", CLASSES)
def test_seed_and_rng_take_what_scipy_users_pass(name):
    cls = getattr(ptseq, name)
    points = cls(3, seed=11).random(16)
    np.testing.assert_array_equal(cls(3, rng=11).random(16), points)
    np.testing.assert_array_equal(cls(3, seed=np.int64(11)).random(16), points)
    # A Generator gives its next 64-bit integer as the seed, and moves on.
    rng = np.random.default_rng(2024)
    expected = int(np.random.default_rng(2024).integers(0, 2**64, dtype=np.uint64))
    assert cls(3, seed=rng).seed == expected
    assert cls(3, rng=rng).seed != expected
    assert cls(3, rng=np.random.default_rng(2024)).seed == expected
    for kwargs, error, text in [
        ({"seed": 1, "rng": 1}, TypeError, f"{name}() takes the seed as seed or as rng, not both"),
        ({"seed": 1.5}, TypeError, "seed must be None, an integer or a numpy.random.Generator (got 1.5)"),
        ({"rng": "7"}, TypeError, "rng must be None, an integer or a numpy.random.Generator (got '7')"),
        ({"rng": -1}, ValueError, "seed must be nonnegative (got -1)"),
    ]:
        with pytest.raises(error) as raised:
            cls(3, **kwargs)
        assert str(raised.value) == text, kwargs


def test_a_scrambled_sobol_is_as_balanced_as_scipys():
    # The same rule on scrambled points: every dyadic interval of the first
    # coordinate holds one point of 2**m.
    for m in (4, 8):
        points = ptseq.Sobol(3).random_base2(m)
        np.testing.assert_array_equal(np.sort(np.floor(points[:, 0] * 2**m)), np.arange(2**m))


def test_a_warning_made_an_error_draws_nothing():
    generator = ptseq.Sobol(2, seed=3)
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        with pytest.raises(UserWarning, match="balance properties of Sobol'"):
            generator.random(5)
        assert generator.index == 0
        # A draw past the end, from index 0, is refused before any warning.
        with pytest.raises(ptseq.RangeError):
            generator.random(generator.index_max + 3)
        assert generator.index == 0
        assert generator.random(4).shape == (4, 2)


def test_a_dask_draw_warns_once_as_one_local_draw():
    dask = pytest.importorskip("dask")
    import ptseq.dask

    for template, n, expected in [
        (ptseq.Sobol(2, seed=1), 3000, 1),
        (ptseq.Sobol(2, seed=1), 4096, 0),
        (ptseq.Sobol(2, seed=1).fast_forward(1), 3000, 0),
        ({"generator": "niederreiter", "d": 2, "base": 3}, 3000, 0),
    ]:
        with warnings.catch_warnings(record=True) as caught:
            warnings.simplefilter("always")
            array = ptseq.dask.random(template, n, chunks=1000)
        assert len(caught) == expected, (template, n)
        assert all(w.category is UserWarning and w.filename == __file__ for w in caught)
        with warnings.catch_warnings():
            warnings.simplefilter("error")
            with dask.config.set(scheduler="threads"):
                assert array.compute().shape == (n, 2)
