"""The unscrambled Sobol points of SciPy's qmc.Sobol against ours, bit for
bit, on 4096 points of the 2008 table in several dimensions up to 21201.
Exits 77 (skipped) where SciPy cannot be imported.
Usage: compare_scipy.py SOBOL_POINTS_PROGRAM
"""
import subprocess
import sys

try:
    import numpy as np
    from scipy.stats import qmc
except ImportError as e:
    print("skipped: " + str(e))
    sys.exit(77)

POINTS = 4096
CHUNK = 256
DIMS = [1, 2, 3, 10, 100, 1111, 5000, 21201]


def compare(program, dim):
    engine = qmc.Sobol(dim, scramble=False)
    ours = subprocess.Popen([program, str(dim), "2008", str(POINTS)], stdout=subprocess.PIPE)
    for first in range(0, POINTS, CHUNK):
        data = ours.stdout.read(CHUNK * dim * 8)
        mine = np.frombuffer(data, dtype=np.float64)
        if mine.size != CHUNK * dim:
            print(f"dim {dim}: our program wrote {mine.size} values at point {first}")
            return False
        theirs = engine.random(CHUNK).reshape(-1)
        bad = np.nonzero(mine.view(np.uint64) != theirs.view(np.uint64))[0]
        if bad.size:
            k = bad[0]
            print(f"dim {dim}: point {first + k // dim} coordinate {k % dim}: "
                  f"ours {mine[k]!r}, SciPy {theirs[k]!r}")
            ours.kill()
            return False
    ours.stdout.close()
    return ours.wait() == 0


def main():
    program = sys.argv[1]
    failed = [dim for dim in DIMS if not compare(program, dim)]
    if failed:
        print("differ from SciPy in dimensions", failed)
        return 1
    print(f"equal to SciPy {__import__('scipy').__version__} in dimensions {DIMS} on {POINTS} points")
    return 0


if __name__ == "__main__":
    sys.exit(main())
