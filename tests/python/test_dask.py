"""ptseq.dask: blocks drawn independently, locally and on a cluster of worker
processes, equal the rows of one local draw bit for bit."""

import os

import numpy as np
import pytest

da = pytest.importorskip("dask.array")
distributed = pytest.importorskip("distributed")
import dask  # noqa: E402

import ptseq  # noqa: E402
import ptseq.dask  # noqa: E402


def bits(points):
    return np.ascontiguousarray(points).view(np.uint64)


@pytest.mark.parametrize(
    "template, local",
    [
        (
            lambda: ptseq.Sobol(5, scramble=False).fast_forward(1000),
            lambda: ptseq.Sobol(5, scramble=False).fast_forward(1000),
        ),
        (
            lambda: {"generator": "halton", "d": 3, "bases": [2, 7, 5], "steps": [1, 1, 3], "scramble": False},
            lambda: ptseq.Halton(3, bases=[2, 7, 5], steps=[1, 1, 3], scramble=False),
        ),
        (
            lambda: {"generator": "niederreiter", "d": 4, "base": 3, "scramble": False},
            lambda: ptseq.Niederreiter(4, base=3, scramble=False),
        ),
        (
            lambda: ptseq.Niederreiter(4, base=3, scramble=False).fast_forward(50),
            lambda: ptseq.Niederreiter(4, base=3, scramble=False).fast_forward(50),
        ),
        (lambda: ptseq.Faure(3, scramble=True, seed=9), lambda: ptseq.Faure(3, scramble=True, seed=9)),
        (lambda: {"generator": "reverse_halton", "d": 2, "scramble": False}, lambda: ptseq.ReverseHalton(2, scramble=False)),
    ],
    ids=[
        "sobol-object",
        "halton-mapping",
        "niederreiter-mapping",
        "niederreiter-object",
        "faure-scrambled",
        "reverse-halton-mapping",
    ],
)
@pytest.mark.parametrize("chunks", [1000, (1, 2500, 3, 496), "auto"])
def test_blocks_equal_one_local_draw(template, local, chunks):
    template = template()
    template_index = template.index if not isinstance(template, dict) else None
    array = ptseq.dask.random(template, 3000, chunks=chunks)
    assert array.shape == (3000, local().d) and array.dtype == np.float64
    assert array.chunks[1] == (local().d,)
    with dask.config.set(scheduler="threads"):
        np.testing.assert_array_equal(bits(array.compute()), bits(local().random(3000)))
    if template_index is not None:
        assert template.index == template_index


def test_refusals_come_before_any_task():
    last = ptseq.Sobol(2).index_max
    with pytest.raises(ptseq.RangeError) as raised:
        ptseq.dask.random(ptseq.Sobol(2), last + 2)
    with pytest.raises(ptseq.RangeError) as local:
        ptseq.Sobol(2).random(last + 2)
    assert str(raised.value) == str(local.value)
    with pytest.raises(ptseq.RangeError):
        ptseq.dask.random(ptseq.Sobol(2).fast_forward(10), last - 8)
    with pytest.raises(ValueError):
        ptseq.dask.random({"generator": "nonesuch", "d": 2}, 10)
    with pytest.raises(ValueError):
        ptseq.dask.random({"generator": "sobol", "d": 0}, 10)
    with pytest.raises(TypeError):
        ptseq.dask.random("sobol", 10)
    # The whole range, to the last index, and every mapping name of a class.
    assert ptseq.dask.random(ptseq.Sobol(2), last + 1, chunks=2**25).shape == (last + 1, 2)
    for name in ("revhalton", "reversehalton", "reverse_halton", "ReverseHalton"):
        assert ptseq.dask.random({"generator": name, "d": 2}, 10).shape == (10, 2)


def test_a_cluster_of_worker_processes_gives_the_local_array_and_estimate():
    n, d = 10**6, 20
    with distributed.LocalCluster(
        n_workers=2, threads_per_worker=1, processes=True, dashboard_address=":0"
    ) as cluster, distributed.Client(cluster) as client:
        assert len(client.scheduler_info()["workers"]) == 2
        # Scrambled: the unscrambled first point, the origin, alone adds
        # 2**20 / 10**6 to the mean of this integrand.
        x = ptseq.dask.random(ptseq.Sobol(d, scramble=True, seed=1), n, chunks=50_000)
        integrand = np.abs(4.0 * x - 2.0).prod(axis=1)
        mean = integrand.mean().compute()
        points = x.compute()
        pids = x.map_blocks(lambda block: np.full((1, 1), os.getpid()), chunks=(1, 1)).compute()
    assert set(pids.ravel()) - {os.getpid()}, "no block was drawn in a worker process"
    assert len(set(pids.ravel())) >= 2, "the blocks were not spread over the workers"
    np.testing.assert_array_equal(bits(points), bits(ptseq.Sobol(d, scramble=True, seed=1).random(n)))
    # The exact mean of prod |4x - 2| over [0, 1]^20 is 1; plain Monte Carlo
    # from 10**6 points has a standard error of 0.018.
    assert abs(mean - 1.0) < 0.03
    assert mean == pytest.approx(np.abs(4.0 * points - 2.0).prod(axis=1).mean(), rel=1e-12)
