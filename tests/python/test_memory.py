"""A refused draw allocates nothing: in a child process whose address space
may grow by only 400 MB, draws of many gigabytes are refused at once with the
library's range or memory error (an array allocated first would end in
NumPy's MemoryError, or the draw of what fits in the out-of-memory killer)."""

import os
import subprocess
import sys
import textwrap

import pytest

HEADROOM = 400 * 2**20

CHILD = textwrap.dedent(
    """
    import resource
    import sys

    import numpy as np
    import ptseq

    def address_space():
        with open("/proc/self/status") as status:
            for line in status:
                if line.startswith("VmSize:"):
                    return int(line.split()[1]) * 1024
        raise RuntimeError("no VmSize in /proc/self/status")

    limit = address_space() + int(sys.argv[1])
    resource.setrlimit(resource.RLIMIT_AS, (limit, limit))

    # The limit holds: an array past it cannot be had.
    try:
        np.ones(int(sys.argv[1]) // 8 * 2)
    except MemoryError:
        pass
    else:
        sys.exit("the address space limit does not hold")

    sobol = ptseq.Sobol(2)
    for first, n in [(0, sobol.index_max + 2), (5, sobol.index_max - 3)]:
        sobol.index = first
        try:
            sobol.random(n)
        except ptseq.RangeError as error:
            assert "last index" in str(error), str(error)
        else:
            sys.exit(f"Sobol(2).random({n}) from {first} was not refused")
        assert sobol.index == first, sobol.index

    halton = ptseq.Halton(4)
    try:
        halton.random(2**62)
    except ptseq.RangeError:
        sys.exit("Halton(4).random(2**62) was refused as out of range")
    except MemoryError as error:
        # The library's sentence, not NumPy's "Unable to allocate".
        assert "memory" in str(error) and "allocate" not in str(error), str(error)
    else:
        sys.exit("Halton(4).random(2**62) was not refused")
    assert halton.index == 0

    # What fits is still drawn.
    assert sobol.reset().random(1000).shape == (1000, 2)
    print("ok")
    """
)


@pytest.mark.skipif(not sys.platform.startswith("linux"), reason="reads /proc/self/status")
def test_a_refused_huge_draw_allocates_nothing():
    env = dict(os.environ, OPENBLAS_NUM_THREADS="1", OMP_NUM_THREADS="1")
    # Under AddressSanitizer an allocation past the limit is then a
    # MemoryError too, not an abort.
    env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS"), "allocator_may_return_null=1"]))
    result = subprocess.run(
        [sys.executable, "-c", CHILD, str(HEADROOM)], env=env, capture_output=True, text=True, timeout=120
    )
    assert result.returncode == 0 and result.stdout.strip() == "ok", result.stderr + result.stdout
