"""Sobol points of the 2008 table equal SciPy's unscrambled Sobol points,
which are built from the same direction numbers."""

import warnings

import numpy as np
import pytest

import ptseq

qmc = pytest.importorskip("scipy.stats.qmc")


def scipy_sobol(d, n, block):
    engine = qmc.Sobol(d, scramble=False)
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        for _ in range(0, n, block):
            yield engine.random(block)


@pytest.mark.parametrize("d", [1, 2, 3, 10, 100, 1111, 1112, 21201])
def test_sobol_2008_equals_scipy_bit_for_bit(d):
    n, block = 4096, 512
    ours = ptseq.Sobol(d, table="2008", scramble=False)
    for theirs in scipy_sobol(d, n, block):
        np.testing.assert_array_equal(ours.random(block).view(np.uint64), theirs.view(np.uint64))
    assert ours.index == n


def test_the_2008_table_stops_at_21201_dimensions():
    with pytest.raises(ValueError):
        ptseq.Sobol(21202, table="2008")
