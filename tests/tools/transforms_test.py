"""The tool's transforms (--bounds, --normal with --mean and --cov,
--brownian) and its measuring subcommands (discrepancy, tvalue), run as a
process. Expected values come from independent formulas computed here, from
SciPy, from the theory of the nets, and from the Python package for the
claims that the tool and the package give the same bytes (skipped when the
package is not built: PYTHONPATH names its build directory)."""

import math
import os
import re
import statistics
import struct
import subprocess
import tempfile
import unittest

from tool_support import TOOL, run

try:
    import numpy as np
except ImportError:  # pragma: no cover - Debian's python3-numpy is a build dependency
    np = None

try:
    import ptseq
except ImportError:
    ptseq = None

try:
    from scipy.stats import qmc
except ImportError:
    qmc = None

EDGE = 2.0**-31  # where to_normal moves a coordinate at 0 (1 - it for 1)


def raw(*args):
    """The float64 values of a successful run with -f raw."""
    status, out, err = run(*args, "-f", "raw")
    assert status == 0 and err == "", (args, status, err)
    return list(struct.unpack("<%dd" % (len(out) // 8), out))


def rows(values, d):
    return [values[i:i + d] for i in range(0, len(values), d)]


def need(test, module, name):
    if module is None:
        test.skipTest(name + " is not available")


def refused(test, args, status=2):
    """A refused command line writing to a file: the status, one line on
    standard error, nothing on standard output and no file. The line."""
    with tempfile.TemporaryDirectory() as tmp:
        out_path = os.path.join(tmp, "out.csv")
        code, out, err = run(*args, "-o", out_path)
        test.assertEqual(code, status, (args, err))
        test.assertEqual(out, b"")
        test.assertEqual(err.count("\n"), 1, err)
        test.assertTrue(err.startswith("ptseq: "), err)
        test.assertFalse(os.path.exists(out_path), err)
    return err


class Bounds(unittest.TestCase):
    # (generator, --bounds, the bounds of each of the d coordinates)
    CASES = [
        (["sobol", "-d", 3], "-1:1", [(-1.0, 1.0)] * 3),
        (["halton", "-d", 3, "--start", 7], "0:1,-5:5,1e3:1e3", [(0.0, 1.0), (-5.0, 5.0), (1e3, 1e3)]),
        (["faure", "-d", 2, "--scramble", 4], "-0.25:3.5,2:1e9", [(-0.25, 3.5), (2.0, 1e9)]),
        (["niederreiter", "-d", 2, "-b", 3], "+1:2.5", [(1.0, 2.5)] * 2),
    ]

    def test_each_coordinate_to_its_box(self):
        for gen, bounds, box in self.CASES:
            with self.subTest(gen=gen, bounds=bounds):
                unit = rows(raw(*gen, "-n", 500), len(box))
                boxed = rows(raw(*gen, "-n", 500, "--bounds", bounds), len(box))
                expected = [[l + x * (u - l) for x, (l, u) in zip(point, box)] for point in unit]
                self.assertEqual(boxed, expected)

    def test_the_pairs_give_the_dimension(self):
        self.assertEqual(len(raw("sobol", "-n", 1, "--bounds", "0:1,0:2,0:3,0:4")), 4)

    def test_values_outside_the_unit_cube_are_written_as_rounded(self):
        # Halton in base 2 at index 2^k - 1 is 1 - 2^-k: points of the unit
        # cube are never rounded up to 1, mapped values are rounded as they are.
        status, out, err = run("halton", "-d", 1, "--start", 2**20 - 1, "-n", 1, "--bounds", "-1:1", "--digits", 2)
        self.assertEqual((status, out, err), (0, b"1.00\n", ""))
        status, out, err = run("halton", "-d", 1, "--start", 2**25 - 1, "-n", 1, "--bounds", "0:4", "-f", "raw32")
        self.assertEqual((status, err), (0, ""))
        self.assertEqual(struct.unpack("<f", out)[0], 4.0)
        status, out, err = run("halton", "-d", 1, "--start", 1, "-n", 1, "--bounds", "0:1e300", "--digits", 3)
        self.assertEqual((status, err), (0, ""))
        self.assertEqual(float(out), 0.5e300)
        self.assertTrue(out.endswith(b".000\n"), out)


class Normal(unittest.TestCase):
    def test_standard_normal_quantiles_with_the_edges_moved_in(self):
        inverse = statistics.NormalDist().inv_cdf
        for gen in (["sobol", "-d", 3], ["halton", "-d", 2, "--scramble", 3], ["faure", "-d", 2]):
            with self.subTest(gen=gen):
                unit = raw(*gen, "-n", 300)
                z = raw(*gen, "-n", 300, "--normal")
                self.assertEqual(len(z), len(unit))
                for u, x in zip(unit, z):
                    p = EDGE if u == 0 else 1 - EDGE if u == 1 else u
                    self.assertAlmostEqual(x, inverse(p), delta=1e-12 * max(1.0, abs(x)))

    def test_the_first_sobol_point_is_moved_half_a_cell(self):
        # The point 0 has no finite quantile: it is 2^-31.
        first = raw("sobol", "-d", 2, "-n", 1, "--normal")
        self.assertAlmostEqual(first[0], statistics.NormalDist().inv_cdf(EDGE), delta=1e-12)
        self.assertEqual(first[0], first[1])

    def test_same_bytes_as_the_package(self):
        need(self, ptseq, "the ptseq Python package")
        gen = ptseq.Sobol(3, scramble=True, seed=11)
        x = gen.random(400)
        x[x == 0] = EDGE
        x[x == 1] = 1 - EDGE
        self.assertEqual(raw("sobol", "-d", 3, "-n", 400, "--scramble", 11, "--normal"),
                         ptseq.ndtri(x).ravel().tolist())

    def test_mean_and_covariance(self):
        need(self, np, "numpy")
        cov = [[2.0, 0.6, 0.0], [0.6, 1.0, -0.3], [0.0, -0.3, 0.5]]
        mean = [1.0, -2.0, 0.5]
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "cov.txt")
            with open(path, "w") as f:  # blanks on one line, commas on the others, a comment
                f.write("# the covariance\n2 0.6 0\n0.6,1,-0.3\n0,-0.3,0.5\n")
            args = ["halton", "-d", 3, "-n", 1000, "--scramble", 2]
            x = np.array(raw(*args, "--normal", "--mean", "1,-2,0.5", "--cov", path)).reshape(1000, 3)
            z = np.array(raw(*args, "--normal")).reshape(1000, 3)
            expected = np.array(mean) + z @ np.linalg.cholesky(np.array(cov)).T
            self.assertLess(np.abs(x - expected).max(), 1e-12)
            # A mean alone: the identity covariance.
            shifted = np.array(raw(*args, "--normal", "--mean", "1,-2,0.5")).reshape(1000, 3)
            self.assertLess(np.abs(shifted - (z + mean)).max(), 1e-14)
            if ptseq is not None:
                package = ptseq.normal(ptseq.Halton(3, scramble=True, seed=2), 1000, mean=mean, cov=cov)
                self.assertEqual(x.tobytes(), package.tobytes())

    def test_a_semi_definite_covariance(self):
        need(self, np, "numpy")
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "cov.csv")
            with open(path, "w") as f:  # x2 = x1: rank 1
                f.write("1,1\n1,1\n")
            x = np.array(raw("sobol", "-n", 256, "--scramble", 1, "--normal", "--cov", path)).reshape(256, 2)
        self.assertTrue(np.array_equal(x[:, 0], x[:, 1]))


class Brownian(unittest.TestCase):
    def test_standard_paths_are_sums_of_increments(self):
        inverse = statistics.NormalDist().inv_cdf
        times = [0.5, 1.25, 2.0, 4.0]
        gen = ["sobol", "-n", 200, "--scramble", 8]
        unit = rows(raw(*gen, "-d", 4), 4)
        paths = rows(raw(*gen, "--brownian", 4, "--times", ",".join(map(repr, times))), 4)
        for u, w in zip(unit, paths):
            level, before = 0.0, 0.0
            for p, t, value in zip(u, times, w):
                level += math.sqrt(t - before) * inverse(p)
                before = t
                self.assertAlmostEqual(value, level, delta=1e-12)

    def test_every_construction_has_the_brownian_covariance(self):
        # Cov(W(t_i), W(t_j)) = min(t_i, t_j), estimated from 2^14 scrambled
        # Sobol paths to about 1%.
        need(self, np, "numpy")
        for how in ("standard", "bridge", "pca"):
            with self.subTest(how=how):
                w = np.array(raw("sobol", "-n", 2**14, "--scramble", 3, "--brownian", 4, "--construction", how))
                cov = np.cov(w.reshape(-1, 4).T, bias=True)
                t = np.arange(1, 5) / 4
                self.assertLess(np.abs(cov - np.minimum.outer(t, t)).max(), 0.02)

    def test_same_bytes_as_the_package(self):
        need(self, ptseq, "the ptseq Python package")
        # (tool arguments, the package's generator, times or None for i/S)
        cases = [
            (["sobol", "--scramble", 5], lambda s: ptseq.Sobol(s, scramble=True, seed=5), None),
            (["sobol"], lambda s: ptseq.Sobol(s, scramble=False), [0.1, 0.2, 0.4, 0.8, 1.6, 3.2, 6.4]),
            (["halton", "--scramble", 9], lambda s: ptseq.Halton(s, scramble=True, seed=9), None),
            (["niederreiter", "-b", 3], lambda s: ptseq.Niederreiter(s, base=3, scramble=False), [1, 2, 3, 4, 5, 6, 7]),
            (["faure", "--scramble", 1], lambda s: ptseq.Faure(s, scramble=True, seed=1), None),
        ]
        steps = 7
        for args, make, times in cases:
            for how in ("standard", "bridge", "pca"):
                with self.subTest(args=args, how=how):
                    options = ["--times", ",".join(map(repr, map(float, times)))] if times else []
                    got = run(*args, "-n", 3000, "--brownian", steps, "--construction", how, *options, "-f", "npy",
                              "--threads", 3)
                    self.assertEqual(got[0], 0, got[2])
                    t = times if times else [i / steps for i in range(1, steps + 1)]
                    expected = ptseq.brownian(make(steps), 3000, t, construction=how)
                    self.assertEqual(got[1][-expected.nbytes:], expected.tobytes())

    def test_the_default_construction_is_standard(self):
        self.assertEqual(raw("sobol", "-n", 50, "--brownian", 5),
                         raw("sobol", "-n", 50, "--brownian", 5, "--construction", "standard"))
        self.assertNotEqual(raw("sobol", "-n", 50, "--brownian", 5),
                            raw("sobol", "-n", 50, "--brownian", 5, "--construction", "bridge"))


class Pipeline(unittest.TestCase):
    # Runs of several blocks (a block holds about 1 MiB), in every format.
    RUNS = [
        ["sobol", "-d", 8, "-n", 40001, "--bounds", "-3:3", "-f", "raw"],
        ["halton", "-d", 5, "-n", 30000, "--normal", "--leap", 2, "-f", "npy"],
        ["faure", "-d", 6, "-n", 20000, "--brownian", 6, "--construction", "pca", "-f", "tsv"],
        ["niederreiter", "-d", 4, "-n", 20000, "--scramble", 3, "--replicates", 3, "--brownian", 4,
         "--construction", "bridge"],
        ["sobol", "-d", 3, "-n", 30000, "--bounds", "0:10", "--digits", 4, "--header"],
    ]

    def test_same_bytes_for_every_thread_count(self):
        for args in self.RUNS:
            with self.subTest(args=args):
                one = run(*args, "--threads", 1)
                self.assertEqual(one[0], 0, one[2])
                for threads in (2, 5, 0):
                    self.assertEqual(run(*args, "--threads", threads), one, threads)

    def test_replicates_are_the_seeds_in_turn(self):
        args = ["sobol", "-d", 4, "-n", 300, "--brownian", 4, "--construction", "bridge"]
        status, out, err = run(*args, "--scramble", 20, "--replicates", 3)
        self.assertEqual((status, err), (0, ""))
        lines = out.decode().splitlines()
        for r in range(3):
            alone = run(*args, "--scramble", 20 + r)[1].decode().splitlines()
            self.assertEqual([line.split(",", 1)[1] for line in lines[300 * r:300 * (r + 1)]], alone)
            self.assertTrue(all(line.startswith("%d," % r) for line in lines[300 * r:300 * (r + 1)]))


class TransformRefusals(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.addCleanup(self.tmp.cleanup)

    def matrix(self, name, text):
        path = os.path.join(self.tmp.name, name)
        with open(path, "w") as f:
            f.write(text)
        return path

    def test_bad_transforms_are_refused_naming_the_option(self):
        asymmetric = self.matrix("asym.csv", "1,0.5\n0,1\n")
        indefinite = self.matrix("indef.csv", "1,2\n2,1\n")
        oblong = self.matrix("oblong.csv", "1,0,0\n0,1,0\n")
        three = self.matrix("three.csv", "1,0,0\n0,1,0\n0,0,1\n")
        ragged = self.matrix("ragged.csv", "1,0\n0\n")
        word = self.matrix("word.csv", "1,0\n0,one\n")
        # (arguments, words the one line must hold)
        cases = [
            (["sobol", "-d", 2, "--bounds", "0:1,0:1,0:1"], ["--bounds", "3 pairs", "2 dimensions"]),
            (["sobol", "--bounds", "1:0"], ["--bounds", "lower bound above"]),
            (["sobol", "--bounds", "0:inf"], ["--bounds", "finite"]),
            (["sobol", "--bounds", "nan:1"], ["--bounds"]),
            (["sobol", "--bounds", "0-1"], ["--bounds", "LOWER:UPPER"]),
            (["sobol", "--bounds", "0:1:2"], ["--bounds"]),
            (["sobol", "--bounds", "0:1", "--normal"], ["--normal", "--bounds", "give one"]),
            (["sobol", "--normal", "--brownian", 2], ["--brownian", "--normal"]),
            (["sobol", "--bounds", "0:1", "--brownian", 2], ["--brownian", "--bounds"]),
            (["sobol", "--mean", "0,0"], ["--mean", "--normal"]),
            (["sobol", "--cov", three], ["--cov", "--normal"]),
            (["sobol", "--times", "1,2"], ["--times", "--brownian"]),
            (["sobol", "--construction", "bridge"], ["--construction", "--brownian"]),
            (["sobol", "--brownian", 4, "-d", 3], ["--brownian", "-d 4"]),
            (["halton", "--bases", "2,3", "--brownian", 3], ["--brownian"]),
            (["sobol", "--brownian", 0], ["--brownian"]),
            (["sobol", "--brownian", "2^40"], ["--brownian"]),
            (["sobol", "--brownian", 3, "--times", "1,2"], ["--times", "2 times"]),
            (["sobol", "--brownian", 3, "--times", "1,1,2"], ["--times", "increasing"]),
            (["sobol", "--brownian", 2, "--times", "-1,1"], ["--times", "positive"]),
            (["sobol", "--brownian", 2, "--times", "1,x"], ["--times"]),
            (["sobol", "--brownian", 2, "--construction", "brige"], ["--construction", "brige"]),
            (["sobol", "-d", 2, "--normal", "--mean", "1,2,3"], ["--mean", "3 values", "2 dimensions"]),
            (["sobol", "--normal", "--mean", "1,x"], ["--mean"]),
            (["sobol", "--normal", "--cov", asymmetric], ["--cov", "symmetric"]),
            (["sobol", "--normal", "--cov", indefinite], ["--cov", "semi-definite"]),
            (["sobol", "-d", 2, "--normal", "--cov", oblong], ["--cov", "square"]),
            (["sobol", "-d", 2, "--normal", "--cov", three], ["--cov", "3 x 3", "-d 3"]),
            (["sobol", "--normal", "--cov", ragged], ["ragged.csv:2"]),
            (["sobol", "--normal", "--cov", word], ["word.csv:2", "'one'"]),
            (["sobol", "--bounds", "0:1", "--plot", os.path.join(self.tmp.name, "p.svg")], ["--plot"]),
        ]
        for args, words in cases:
            with self.subTest(args=args):
                err = refused(self, args)
                for w in words:
                    self.assertIn(w, err)

    def test_an_unreadable_covariance_is_status_1(self):
        for path in (os.path.join(self.tmp.name, "none.csv"), self.tmp.name):
            with self.subTest(path=path):
                self.assertIn("--cov", refused(self, ["sobol", "--normal", "--cov", path], status=1))


# A set of six points with a centered discrepancy known from SciPy's
# documentation of qmc.discrepancy: 0.008142039609053464.
KNOWN = [[(a - 0.5) / 6, (b - 0.5) / 6] for a, b in ((1, 3), (2, 6), (3, 2), (4, 5), (5, 1), (6, 4))]
KNOWN_CD = 0.008142039609053464
METHODS = ("CD", "WD", "MD", "SD", "L2-star")


def symmetric_discrepancy(points):
    """The squared symmetric L2 discrepancy (Hickernell 1998, eq. 5.3b)."""
    n, d = len(points), len(points[0])
    first = sum(math.prod(1 + 2 * x - 2 * x * x for x in p) for p in points)
    second = sum(math.prod(1 - abs(a - b) for a, b in zip(p, q)) for p in points for q in points)
    return (4 / 3) ** d - 2 / n * first + 2**d / n**2 * second


class Discrepancy(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.addCleanup(self.tmp.cleanup)

    def path(self, name):
        return os.path.join(self.tmp.name, name)

    def write(self, name, data):
        with open(self.path(name), "wb" if isinstance(data, bytes) else "w") as f:
            f.write(data)
        return self.path(name)

    def value(self, *args, **kw):
        status, out, err = run("discrepancy", *args, **kw)
        self.assertEqual((status, err), (0, ""), args)
        self.assertEqual(out.count(b"\n"), 1, out)
        return float(out)

    def test_the_known_set(self):
        csv = self.write("known.csv", "".join("%r,%r\n" % tuple(p) for p in KNOWN))
        self.assertAlmostEqual(self.value(csv), KNOWN_CD, delta=1e-12 * KNOWN_CD)

    def test_every_method_against_scipy(self):
        # The small set to 1e-12 relative; for 200 points the sums of terms
        # near 1 cancel to about 1e-4, so to 1e-12 of the terms. SciPy 1.10
        # has no SD: Hickernell's formula for it is computed here.
        need(self, qmc, "scipy")
        status, out, _ = run("halton", "-d", 3, "-n", 200, "--scramble", 4)
        halton = [[float(v) for v in line.split(",")] for line in out.decode().splitlines()]
        for name, points, scale in (("known", KNOWN, None), ("halton", halton, 1.0)):
            csv = self.write(name + ".csv", "".join(",".join(map(repr, p)) + "\n" for p in points))
            for method in METHODS:
                with self.subTest(set=name, method=method):
                    if method == "SD":
                        expected = symmetric_discrepancy(points)
                    else:
                        expected = qmc.discrepancy(np.array(points), method=method)
                    self.assertAlmostEqual(self.value(csv, "--method", method), expected,
                                           delta=1e-12 * (scale or abs(expected)))

    def test_every_format_reads_the_same_points(self):
        gen = ["sobol", "-d", 4, "-n", 512, "--scramble", 6]
        expected = None
        # (file name, options of the writer, options of the reader)
        cases = [("p.csv", [], []), ("p.tsv", [], []), ("p.npy", [], []), ("p.bin", [], ["-d", 4]),
                 ("p.data", ["-f", "raw"], ["-f", "raw", "-d", 4]), ("p.txt", ["--header"], []),
                 ("p.csv", ["--header"], ["-d", 4]), ("-", [], [])]
        for name, writer, reader in cases:
            with self.subTest(name=name, writer=writer, reader=reader):
                if name == "-":
                    p = subprocess.run([TOOL, "discrepancy", "-", *reader], input=run(*gen)[1],
                                       capture_output=True, timeout=120)
                    self.assertEqual((p.returncode, p.stderr), (0, b""))
                    got = float(p.stdout)
                else:
                    status, _, err = run(*gen, *writer, "-o", self.path(name))
                    self.assertEqual((status, err), (0, ""))
                    got = self.value(self.path(name), *reader)
                if expected is None:
                    expected = got
                self.assertEqual(got, expected)
        # float32: the points rounded to floats, as numpy reads them.
        status, _, _ = run(*gen, "-o", self.path("p.f32"))
        with open(self.path("p.f32"), "rb") as f:
            floats = struct.unpack("<2048f", f.read())
        csv = self.write("f.csv", "".join(",".join(map(repr, floats[i:i + 4])) + "\n" for i in range(0, 2048, 4)))
        self.assertEqual(self.value(self.path("p.f32"), "-d", 4), self.value(csv))

    def test_npy_files_numpy_writes(self):
        need(self, np, "numpy")
        x = np.array(KNOWN)
        expected = self.value(self.write("k.csv", "".join("%r,%r\n" % tuple(p) for p in KNOWN)))
        for name, array in (("c.npy", x), ("f.npy", np.asfortranarray(x)), ("one.npy", x[:, 0])):
            with self.subTest(name=name):
                np.save(self.path(name), array)
                if array.ndim == 1:
                    ones = self.write("one.csv", "".join("%r\n" % v for v in array))
                    self.assertEqual(self.value(self.path(name)), self.value(ones))
                else:
                    self.assertEqual(self.value(self.path(name)), expected)

    def test_same_value_as_the_package_for_every_thread_count(self):
        need(self, ptseq, "the ptseq Python package")
        x = ptseq.Sobol(5, scramble=True, seed=2).random(3000)
        np.save(self.path("x.npy"), x)
        for method in METHODS:
            with self.subTest(method=method):
                expected = ptseq.discrepancy(x, method=method)
                for threads in (1, 3, 0):
                    self.assertEqual(self.value(self.path("x.npy"), "--method", method, "--threads", threads),
                                     expected)

    def test_bad_input(self):
        def npy_file(descr, shape, data):
            header = "{'descr': '%s', 'fortran_order': False, 'shape': %s, }" % (descr, shape)
            header = header.ljust(117) + "\n"
            return b"\x93NUMPY\x01\x00" + struct.pack("<H", len(header)) + header.encode() + data
        # (file name, contents, extra arguments, status, words the one line holds)
        cases = [
            ("out.csv", "0.1,0.2\n0.3,1.5\n", [], 2, ["point 2, coordinate 2", "[0, 1]"]),
            ("neg.csv", "-0.1\n", [], 2, ["point 1", "[0, 1]"]),
            ("nan.csv", "0.5\nnan\n", [], 2, ["nan.csv:2", "'nan'"]),
            ("ragged.csv", "0.1,0.2\n0.3\n", [], 2, ["ragged.csv:2", "line 1 has 2"]),
            ("word.tsv", "0.1\t0.2\n0.3\tx\n", [], 2, ["word.tsv:2", "'x'"]),
            ("empty.csv", "", [], 2, ["empty.csv", "no points"]),
            ("header.csv", "x1,x2\n", [], 2, ["no points"]),
            ("cols.csv", "0.1,0.2\n", ["-d", 3], 2, ["-d asks for 3"]),
            ("p.bin", struct.pack("<3d", 0.1, 0.2, 0.3), [], 2, ["-d"]),
            ("q.bin", struct.pack("<3d", 0.1, 0.2, 0.3), ["-d", 2], 2, ["24 bytes", "2 float64"]),
            ("r.bin", struct.pack("<2d", 0.1, 2.0), ["-d", 2], 2, ["coordinate 2"]),
            ("cut.npy", npy_file("<f8", "(2, 2)", struct.pack("<3d", 0, 0, 0)), [], 2, ["cut short"]),
            ("int.npy", npy_file("<i8", "(2,)", struct.pack("<2q", 0, 0)), [], 2, ["'<i8'"]),
            ("cube.npy", npy_file("<f8", "(1, 1, 1)", struct.pack("<d", 0.5)), [], 2, ["3 dimensions"]),
            ("bad.npy", b"PK\x03\x04 not an npy file", [], 2, ["not a .npy file"]),
            ("p.dat", "0.5\n", [], 2, ["-f"]),
            ("m.csv", "0.5\n", ["--method", "XD"], 2, ["--method", "'XD'"]),
            ("f.csv", "0.5\n", ["-f", "xml"], 2, ["-f"]),
            ("t.csv", "0.5\n", ["--threads", "many"], 2, ["--threads"]),
        ]
        for name, contents, extra, status, words in cases:
            with self.subTest(name=name, extra=extra):
                path = self.write(name, contents)
                code, out, err = run("discrepancy", path, *extra)
                self.assertEqual((code, out, err.count("\n")), (status, b"", 1), err)
                self.assertTrue(err.startswith("ptseq: "), err)
                for w in words:
                    self.assertIn(w, err)

    def test_unreadable_files_are_status_1_and_no_file_status_2(self):
        for path in (self.path("none.csv"), self.tmp.name):
            with self.subTest(path=path):
                code, out, err = run("discrepancy", path)
                self.assertEqual((code, out, err.count("\n")), (1, b"", 1), err)
                self.assertIn(path, err)
        code, out, err = run("discrepancy")
        self.assertEqual((code, out, err.count("\n")), (2, b"", 1), err)


class TValue(unittest.TestCase):
    def t(self, *args):
        status, out, err = run("tvalue", *args)
        self.assertEqual((status, err), (0, ""), args)
        return out.decode()

    # (arguments, t from the theory of the nets): Sobol's first two
    # coordinates and Faure's points in d <= b coordinates are (0, m, d)-nets
    # (Sobol 1967, Faure 1982); Niederreiter's base-2 sequence has t = the
    # sum of deg p_i - 1 over its first d irreducible polynomials x, x + 1,
    # x^2 + x + 1, x^3 + x + 1, x^3 + x^2 + 1 (Niederreiter 1988), reached at
    # m = 16; in base 3 the first three are of degree 1.
    CASES = [
        (["sobol", "-d", 2, "-m", 16], 0),
        (["sobol", "-d", 2, "--bits", 62, "-m", 40], 0),
        (["sobol", "-d", 1, "-m", 30], 0),
        (["faure", "-d", 3, "-m", 6], 0),
        (["faure", "-d", 5, "-m", 4], 0),
        (["faure", "-d", 2, "-b", 7, "-m", 3], 0),
        (["niederreiter", "-d", 2, "-m", 16], 0),
        (["niederreiter", "-d", 3, "-m", 16], 1),
        (["niederreiter", "-d", 4, "-m", 16], 3),
        (["niederreiter", "-d", 5, "-m", 16], 5),
        (["niederreiter", "-d", 3, "-b", 3, "-m", 8], 0),
    ]

    def test_known_t_values(self):
        for args, t in self.CASES:
            with self.subTest(args=args):
                self.assertEqual(self.t(*args), "%d\n" % t)

    def test_the_pairs(self):
        # Every one coordinate of Sobol is a (0, m, 1)-net and coordinates 1
        # and 2 a (0, m, 2)-net; the matrix is symmetric.
        text = self.t("sobol", "-d", 6, "-m", 12, "--projections", 2)
        matrix = [[int(v) for v in line.split(",")] for line in text.splitlines()]
        self.assertEqual(len(matrix), 6)
        self.assertTrue(all(len(row) == 6 for row in matrix))
        self.assertEqual([matrix[i][i] for i in range(6)], [0] * 6)
        self.assertEqual(matrix[0][1], 0)
        self.assertEqual(matrix, [list(col) for col in zip(*matrix)])

    def test_same_as_the_package(self):
        need(self, ptseq, "the ptseq Python package")
        cases = [
            (["sobol", "-d", 12], ptseq.Sobol(12, scramble=False), 14),
            (["sobol", "-d", 8, "--table", 2008], ptseq.Sobol(8, table="2008", scramble=False), 10),
            (["niederreiter", "-d", 6, "-b", 4], ptseq.Niederreiter(6, base=4, scramble=False), 6),
            (["faure", "-d", 4, "-b", 5], ptseq.Faure(4, base=5, scramble=False), 5),
        ]
        for args, generator, m in cases:
            with self.subTest(args=args):
                self.assertEqual(int(self.t(*args, "-m", m)), ptseq.t_value(generator, m))
                pairs = ptseq.t_value(generator, m, "pairs").tolist()
                text = self.t(*args, "-m", m, "--projections", 2)
                self.assertEqual([[int(v) for v in line.split(",")] for line in text.splitlines()], pairs)

    def test_refusals(self):
        # (arguments, words the one line holds)
        cases = [
            (["halton", "-m", 4], ["digital net", "halton"]),
            (["lattice", "-m", 4], ["digital net", "lattice"]),
            (["revhalton", "-d", 3, "-m", 4], ["digital net"]),
            (["sobol", "-d", 4], ["-m"]),
            (["sobol", "-m", 31], ["-m", "30"]),
            (["sobol", "-m", "x"], ["-m"]),
            (["sobol", "-m", 4, "--projections", 3], ["--projections"]),
            (["sobol", "-d", 0, "-m", 4], ["dim"]),
            (["faure", "-d", 3, "-b", 2, "-m", 4], ["base"]),
            (["nosuch", "-m", 4], ["nosuch"]),
            ([], []),
        ]
        for args, words in cases:
            with self.subTest(args=args):
                status, out, err = run("tvalue", *args)
                self.assertEqual((status, out, err.count("\n")), (2, b"", 1), err)
                self.assertTrue(err.startswith("ptseq: "), err)
                for w in words:
                    self.assertIn(w, err.lower() if w.islower() else err)


class Help(unittest.TestCase):
    def test_every_option_of_the_new_subcommands_has_an_example(self):
        man = os.environ.get("PTSEQ_MAN_PAGE")
        page = open(man).read().replace("\\-", "-") if man else None
        for args in (["discrepancy"], ["tvalue", "sobol"], ["sobol"]):
            with self.subTest(args=args):
                status, out, err = run(*args, "--help")
                self.assertEqual(status, 0, err)
                text = out.decode()
                self.assertIn("Examples:\n  ptseq " + args[0], text)
                for line in text.splitlines():
                    if line.lstrip().startswith("-") and "--help" not in line and "--no-progress" not in line:
                        self.assertIn("e.g.", line, line)
                        if page is not None:
                            for option in re.findall(r"--[\w-]+", line.split()[0]):
                                self.assertTrue(option in page, option + " is not in the man page")


if __name__ == "__main__":
    unittest.main()
