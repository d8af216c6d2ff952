"""End-to-end tests of the ptseq command-line tool, run as a process.

PTSEQ_TOOL names the executable. Reference points are the first points of
each sequence computed by hand from its definition; the other checks compare
the tool against itself only where the claim is an identity (threads, shards,
formats, seeds).
"""

import ctypes
import os
import pty
import re
import resource
import shutil
import signal
import struct
import subprocess
import tempfile
import time
import unittest
import xml.etree.ElementTree as ET
from fractions import Fraction as F

TOOL = os.environ.get("PTSEQ_TOOL", "ptseq")
MAN_PAGE = os.environ.get("PTSEQ_MAN_PAGE")


def run(*args, **kw):
    """(status, stdout bytes, stderr text) of one run of the tool."""
    p = subprocess.run([TOOL, *map(str, args)], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                       stdin=subprocess.DEVNULL, timeout=120, **kw)
    return p.returncode, p.stdout, p.stderr.decode()


# How the library refuses a feature that is declared but not built in.
NOT_YET = re.compile(r"[Nn]ot (available|built in)")


def skip_unless_offered(test, *args):
    """Skips the test when the library says it does not offer what args ask."""
    status, _, err = run(*args)
    if status == 2 and NOT_YET.search(err):
        test.skipTest("not in the library yet: " + err.strip())


def points(*args):
    """The CSV points of a successful run, as lists of floats."""
    status, out, err = run(*args)
    assert status == 0 and err == "", (args, status, err)
    return [[float(v) for v in line.split(",")] for line in out.decode().splitlines()]


def npy_array(data):
    """Shape and values of a little-endian float64 .npy file, read by hand."""
    assert data[:8] == b"\x93NUMPY\x01\x00", data[:8]
    length = struct.unpack("<H", data[8:10])[0]
    header = data[10:10 + length].decode("latin1")
    assert (10 + length) % 64 == 0 and header.endswith("\n"), header
    assert "'descr': '<f8'" in header and "'fortran_order': False" in header, header
    shape = tuple(int(v) for v in re.search(r"'shape': \(([^)]*)\)", header).group(1).split(",") if v.strip())
    body = data[10 + length:]
    return shape, list(struct.unpack("<%dd" % (len(body) // 8), body))


class ReferencePoints(unittest.TestCase):
    # (arguments, the points as exact fractions); dyadic points must match
    # exactly, the others to the last bits of a double.
    CASES = [
        (["sobol", "-d", 3, "-n", 9],
         [(0, 0, 0), (F(1, 2),) * 3, (F(3, 4), F(1, 4), F(3, 4)), (F(1, 4), F(3, 4), F(1, 4)),
          (F(3, 8), F(3, 8), F(5, 8)), (F(7, 8), F(7, 8), F(1, 8)), (F(5, 8), F(1, 8), F(3, 8)),
          (F(1, 8), F(5, 8), F(7, 8)), (F(3, 16), F(5, 16), F(5, 16))]),
        (["sobol", "-d", 1, "-n", 8],
         [(0,), (F(1, 2),), (F(3, 4),), (F(1, 4),), (F(3, 8),), (F(7, 8),), (F(5, 8),), (F(1, 8),)]),
        (["halton", "-d", 2, "-n", 5],
         [(0, 0), (F(1, 2), F(1, 3)), (F(1, 4), F(2, 3)), (F(3, 4), F(1, 9)), (F(1, 8), F(4, 9))]),
        (["halton", "--bases", 2, "--offsets", 5, "--steps", 2, "--start", 3, "-n", 1], [(F(13, 16),)]),
        (["halton", "-b", "3,2", "--steps", "1,3", "--start", 1, "-n", 1], [(F(1, 3), F(3, 4))]),
        (["revhalton", "--bases", "2,3,5", "-n", 4],
         [(0, 0, 0), (F(1, 2), F(2, 3), F(4, 5)), (F(1, 4), F(1, 3), F(3, 5)), (F(3, 4), F(2, 9), F(2, 5))]),
        (["revhalton", "--bases", "2,3,5", "--start", 6, "-n", 1], [(F(3, 8), F(1, 9), F(24, 25))]),
        (["faure", "-d", 2, "-n", 9],
         [(0, 0), (F(1, 2), F(1, 2)), (F(1, 4), F(3, 4)), (F(3, 4), F(1, 4)), (F(1, 8), F(5, 8)),
          (F(5, 8), F(1, 8)), (F(3, 8), F(3, 8)), (F(7, 8), F(7, 8)), (F(1, 16), F(15, 16))]),
        (["faure", "-d", 3, "--start", 3, "-n", 1], [(F(1, 9), F(4, 9), F(7, 9))]),
        (["faure", "-d", 3, "--start", 9, "-n", 1], [(F(1, 27), F(16, 27), F(13, 27))]),
        (["niederreiter", "-d", 2, "-b", 2, "-n", 9],
         [(0, 0), (F(1, 2), F(1, 2)), (F(1, 4), F(3, 4)), (F(3, 4), F(1, 4)), (F(1, 8), F(5, 8)),
          (F(5, 8), F(1, 8)), (F(3, 8), F(3, 8)), (F(7, 8), F(7, 8)), (F(1, 16), F(15, 16))]),
        (["niederreiter", "-d", 2, "-b", 2, "--start", 5, "-n", 2], [(F(5, 8), F(1, 8)), (F(3, 8), F(3, 8))]),
        (["niederreiter", "-d", 3, "-b", 3, "-n", 6],
         [(0, 0, 0), (F(1, 3),) * 3, (F(2, 3),) * 3, (F(1, 9), F(7, 9), F(4, 9)), (F(4, 9), F(1, 9), F(7, 9)),
          (F(7, 9), F(4, 9), F(1, 9))]),
        (["niederreiter", "-d", 4, "-b", 4, "-n", 6],
         [(0,) * 4, (F(1, 4),) * 4, (F(1, 2),) * 4, (F(3, 4),) * 4, (F(1, 16), F(5, 16), F(9, 16), F(13, 16)),
          (F(5, 16), F(1, 16), F(13, 16), F(9, 16))]),
    ]

    def test_first_points(self):
        for args, expected in self.CASES:
            with self.subTest(args=args):
                got = points(*args)
                self.assertEqual(len(got), len(expected))
                for row, want in zip(got, expected):
                    self.assertEqual(len(row), len(want))
                    for value, exact in zip(row, want):
                        if exact.denominator & (exact.denominator - 1) == 0:
                            self.assertEqual(value, float(exact))
                        else:
                            self.assertAlmostEqual(value, float(exact), delta=4e-16)

    def test_text_is_the_shortest_round_trip_decimal(self):
        # Python's repr is the shortest decimal that reads back as the same double.
        for sep, fmt in ((",", "csv"), ("\t", "tsv")):
            status, out, _ = run("halton", "-d", 5, "-n", 300, "--start", 12345, "-f", fmt)
            self.assertEqual(status, 0)
            for line in out.decode().splitlines():
                fields = line.split(sep)
                self.assertEqual(len(fields), 5, line)
                for field in fields:
                    self.assertEqual(field, repr(float(field)), line)

    def test_sobol_2008_table_reaches_21201_dimensions(self):
        # Point 1 of every Sobol sequence is 1/2 in each coordinate (m_1 = 1).
        skip_unless_offered(self, "sobol", "--table", 2008, "-d", 2, "-n", 1)
        got = points("sobol", "--table", 2008, "-d", 21201, "-n", 2)
        self.assertEqual(got, [[0.0] * 21201, [0.5] * 21201])

    def test_sobol_62_bits_go_on_with_the_same_points(self):
        self.assertEqual(points("sobol", "--bits", 62, "-d", 3, "-n", 9), points("sobol", "-d", 3, "-n", 9))
        status, _, err = run("sobol", "-d", 3, "--start", "2^40", "-n", 2)
        self.assertEqual(status, 2, err)
        far = points("sobol", "--bits", 62, "-d", 3, "--start", "2^40", "-n", 2)
        self.assertEqual(len(far), 2)
        self.assertTrue(all(0 <= v < 1 for row in far for v in row))


class Formats(unittest.TestCase):
    ARGS = ["niederreiter", "-d", 3, "-b", 3, "-n", 500, "--start", 7]

    def test_all_formats_hold_the_same_doubles(self):
        values = [v for row in points(*self.ARGS) for v in row]
        status, tsv, _ = run(*self.ARGS, "-f", "tsv")
        self.assertEqual([float(v) for line in tsv.decode().splitlines() for v in line.split("\t")], values)
        status, raw, _ = run(*self.ARGS, "-f", "raw")
        self.assertEqual(list(struct.unpack("<%dd" % len(values), raw)), values)
        status, npy, _ = run(*self.ARGS, "-f", "npy")
        self.assertEqual(npy_array(npy), ((500, 3), values))

    def test_format_follows_the_file_extension(self):
        with tempfile.TemporaryDirectory() as tmp:
            for name, fmt in (("a.npy", "npy"), ("a.bin", "raw"), ("a.tsv", "tsv"), ("a.txt", "csv")):
                path = os.path.join(tmp, name)
                self.assertEqual(run(*self.ARGS, "-o", path)[0], 0)
                with open(path, "rb") as f:
                    self.assertEqual(f.read(), run(*self.ARGS, "-f", fmt)[1], name)

    def test_numpy_loads_npy(self):
        try:
            import numpy
        except ImportError:
            self.skipTest("numpy is not installed")
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "p.npy")
            self.assertEqual(run("sobol", "-d", 4, "-n", 1000, "-o", path)[0], 0)
            array = numpy.load(path)
            self.assertEqual((array.shape, array.dtype), ((1000, 4), numpy.float64))
            self.assertEqual(array.tolist(), points("sobol", "-d", 4, "-n", 1000))
            self.assertEqual(run("halton", "-d", 2, "-n", 0, "-o", path)[0], 0)
            self.assertEqual(numpy.load(path).shape, (0, 2))
            self.assertEqual(run("halton", "-d", 3, "-n", 10, "--scramble", 1, "--replicates", 4, "-o", path)[0], 0)
            self.assertEqual(numpy.load(path).shape, (4, 10, 3))


class Scrambling(unittest.TestCase):
    def test_replicates_are_the_seeds_in_turn(self):
        for gen in (["sobol", "-d", 3], ["halton", "-d", 3], ["revhalton", "-d", 3], ["faure", "-d", 3],
                    ["niederreiter", "-d", 3, "-b", 3]):
            with self.subTest(gen=gen[0]):
                skip_unless_offered(self, *gen, "-n", 1, "--scramble", 1)
                rows = points(*gen, "-n", 20, "--scramble", 41, "--replicates", 3)
                self.assertEqual([int(r[0]) for r in rows], [0] * 20 + [1] * 20 + [2] * 20)
                for r in range(3):
                    alone = points(*gen, "-n", 20, "--scramble", 41 + r)
                    self.assertEqual([row[1:] for row in rows[20 * r:20 * (r + 1)]], alone)
                self.assertNotEqual(points(*gen, "-n", 20, "--scramble", 41), points(*gen, "-n", 20))


def library():
    """The library's generator C handle through ctypes, or None when it
    cannot be loaded (sanitized builds)."""
    path = os.environ.get("PTSEQ_LIBRARY")
    if not path:
        return None
    lib = ctypes.CDLL(path)
    lib.ptseq_kind_name.restype = ctypes.c_char_p
    lib.ptseq_kind_parameter.restype = ctypes.c_char_p
    lib.ptseq_generator_index_max.restype = ctypes.c_uint64
    return lib


def need_library(test):
    lib = library()
    if lib is None:
        test.skipTest("PTSEQ_LIBRARY is not set (sanitized builds cannot load into Python)")
    return lib


def registry(lib):
    """{kind: [its parameter names]} as the library lists them."""
    kinds = {}
    for i in range(lib.ptseq_kind_count()):
        kind = lib.ptseq_kind_name(i)
        names, j = [], 0
        while lib.ptseq_kind_parameter(kind, j):
            names.append(lib.ptseq_kind_parameter(kind, j).decode())
            j += 1
        kinds[kind.decode()] = names
    return kinds


class handle:
    """A generator C handle of kind in dim dimensions with parameters {name: text}."""

    def __init__(self, lib, kind, dim, parameters=None):
        parameters = parameters or {}
        self.lib, self.dim, self.err = lib, dim, ctypes.create_string_buffer(512)
        names = (ctypes.c_char_p * max(1, len(parameters)))(*[k.encode() for k in parameters])
        values = (ctypes.c_char_p * max(1, len(parameters)))(*[v.encode() for v in parameters.values()])
        self.g = ctypes.c_void_p()
        self.check(lib.ptseq_generator_new(ctypes.byref(self.g), kind.encode(), dim, names, values,
                                           ctypes.c_size_t(len(parameters)), self.err, 512))

    def check(self, status):
        assert status == 0, self.err.value

    def index_max(self):
        return self.lib.ptseq_generator_index_max(self.g)

    def raw(self, n, start=0, leap=0, seed=None):
        """The bytes of n points (rows of float64) from start."""
        u64, out = ctypes.c_uint64, (ctypes.c_double * (n * self.dim))()
        if seed is not None:
            self.check(self.lib.ptseq_generator_scramble(self.g, u64(seed), self.err, 512))
        self.check(self.lib.ptseq_generator_seek(self.g, u64(start), self.err, 512))
        self.check(self.lib.ptseq_generator_next(self.g, u64(n), out, 0, u64(leap), self.err, 512))
        return bytes(out)

    def close(self):
        self.lib.ptseq_generator_free(self.g)


class SameAsTheCInterface(unittest.TestCase):
    """The tool's points (blocks, threads, seek, scramble, the kind's own
    options) equal those the library's generator handle draws for the same
    parameters and seed."""

    # (kind, the kind's parameters as the handle takes them, the same as options)
    CASES = [
        ("sobol", {"table": "2008"}, ["--table", 2008]),
        ("sobol", {"bits": "62"}, ["--bits", 62]),
        ("halton", {"offsets": "1,2,3", "steps": "1,1,2"}, ["--offsets", "1,2,3", "--steps", "1,1,2"]),
        ("revhalton", {"bases": "3,5,7"}, ["-b", "3,5,7"]),
        ("faure", {"base": "5"}, ["-b", 5]),
        ("niederreiter", {"base": "3"}, ["--base", 3]),
    ]

    def test_scrambled_points_match_the_handle(self):
        lib = need_library(self)
        n, start, leap, seed, dim = 30000, 1000, 1, 7, 3
        for kind, parameters, options in self.CASES:
            with self.subTest(kind=kind, options=options):
                h = handle(lib, kind, dim, parameters)
                try:
                    expected = h.raw(n, start, leap, seed)
                finally:
                    h.close()
                status, raw, errors = run(kind, "-d", dim, *options, "-n", n, "--start", start, "--leap", leap,
                                          "--scramble", seed, "-f", "raw", "--threads", 3)
                self.assertEqual((status, errors), (0, ""))
                self.assertEqual(raw, expected)


class Parallel(unittest.TestCase):
    # Several blocks per run (a block holds 2^17 coordinates).
    RUNS = [
        ["sobol", "-d", 10, "-n", 60000],
        ["halton", "-d", 7, "-n", 50000, "--leap", 2],
        ["niederreiter", "-d", 5, "-b", 7, "-n", 70000, "--start", 11, "-f", "npy"],
        ["faure", "-d", 3, "-n", 100000, "-f", "raw"],
        ["revhalton", "-d", 4, "-n", 40000, "--scramble", 3, "--replicates", 3, "-f", "tsv"],
    ]

    def test_output_does_not_depend_on_threads(self):
        for args in self.RUNS:
            with self.subTest(args=args):
                one = run(*args, "--threads", 1)
                self.assertEqual(one[0], 0, one[2])
                for threads in (2, 4, 7):
                    self.assertEqual(run(*args, "--threads", threads), one, threads)

    def test_shards_concatenate_to_the_single_run(self):
        # (arguments, points in all, leap, the first shard's size).
        for args, total, leap, first in (
                (["sobol", "-d", 6], 40000, 0, 25000),
                (["halton", "-d", 3, "--offsets", "1,2,3"], 30000, 3, 7),
                (["niederreiter", "-d", 4, "-b", 2], 30000, 1, 12345),
                (["faure", "-d", 2], 3000, 0, 1000),
                (["sobol", "-d", 2, "--scramble", 9], 5000, 0, 4096)):
            with self.subTest(args=args):
                whole = run(*args, "-n", total, "--leap", leap)[1]
                a = run(*args, "-n", first, "--leap", leap)[1]
                b = run(*args, "-n", total - first, "--leap", leap, "--start", first * (leap + 1), "--threads", 3)[1]
                self.assertEqual(a + b, whole)


def refused(test, args):
    """Runs a refused command line writing to a file: status 2, one line on
    standard error, nothing on standard output and no file. Returns the line."""
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "p.csv")
        status, out, err = run(*args, "-o", path, "--plot", path + ".svg")
        test.assertEqual(status, 2, err)
        test.assertEqual(out, b"")
        test.assertEqual(err.count("\n"), 1, err)
        test.assertTrue(err.startswith("ptseq: "), err)
        test.assertEqual(os.listdir(tmp), [], err)
    return err


class BadInput(unittest.TestCase):
    # The tool's own options: (arguments, the option the one-line message must name)
    CASES = [
        (["sobol", "--bogus"], "--bogus"),
        (["sobol", "-d", "abc"], "-d"),
        (["sobol", "-d", "2^31"], "-d"),
        (["sobol", "-n", -5], "-n"),
        (["sobol", "-n", "1e6.5"], "-n"),
        (["sobol", "-n", "2.5e0"], "-n"),
        (["sobol", "-n", "2^64"], "-n"),
        (["sobol", "--start", "x"], "--start"),
        (["sobol", "--leap", "-1"], "--leap"),
        (["sobol", "-f", "xml"], "-f"),
        (["sobol", "--threads", "many"], "--threads"),
        (["sobol", "--replicates", 3], "--replicates"),
        (["sobol", "--scramble", 1, "--replicates", 0], "--replicates"),
        (["sobol", "--scramble", "-3"], "--scramble"),
        (["sobol", "--plot-dims", "1,2"], "--plot-dims"),
        (["sobol", "-d", 3, "--plot", "p.svg", "--plot-dims", "1,4"], "--plot-dims"),
        (["sobol", "-d", 3, "--plot", "p.svg", "--plot-dims", "1,2,3"], "--plot-dims"),
        (["sobol", "-o", "/"], "-o"),
        (["sobol", "extra"], "extra"),
        (["nosuch"], "nosuch"),
        # A parameter the kind does not have, and the spellings that are gone.
        (["sobol", "--bases", "2,3"], "--bases"),
        (["revhalton", "--offsets", 1], "--offsets"),
        (["halton", "--seeds", "0,1"], "--seeds"),
        (["halton", "--leaps", "2,2"], "--leaps"),
    ]

    def test_one_line_naming_the_option_and_status_2(self):
        for args, option in self.CASES:
            with self.subTest(args=args):
                status, out, err = run(*args)
                self.assertEqual(status, 2, err)
                self.assertEqual(out, b"")
                self.assertEqual(err.count("\n"), 1, err)
                self.assertTrue(err.startswith("ptseq: "), err)
                self.assertIn(option, err)

    def test_a_file_that_cannot_be_created_is_a_failed_write(self):
        # Status 1, as every write failure; 2 stays for bad arguments.
        for args, option in [(["sobol", "-o", "/nonexistent-dir/p.csv"], "-o"),
                             (["sobol", "--plot", "/nonexistent-dir/p.svg"], "--plot")]:
            with self.subTest(args=args):
                status, out, err = run(*args)
                self.assertEqual((status, out, err.count("\n")), (1, b"", 1), err)
                self.assertIn(option, err)

    def test_no_subcommand(self):
        status, out, err = run()
        self.assertEqual((status, out, err.count("\n")), (2, b"", 1))


class LibraryRefusals(unittest.TestCase):
    """What the generator refuses, the tool refuses before it writes anything,
    in the library's one sentence."""

    # (arguments, a word the sentence holds, in any case; None: no word fixed)
    CASES = [
        (["sobol", "-d", 0], "dim"),
        (["halton", "-d", 0], "dim"),
        (["revhalton", "-d", 0], "dim"),
        (["faure", "-d", 0], "dim"),
        (["niederreiter", "-d", 0], "dim"),
        (["sobol", "-d", 1112], "2008"),
        (["sobol", "--table", 2008, "-d", 21202], "21201"),
        (["niederreiter", "-d", 51], "dim"),
        (["sobol", "--table", 2010], "table"),
        (["sobol", "--bits", 32], "bits"),
        (["sobol", "--bits", 64], "bits"),
        (["sobol", "--bits", "x"], "bits"),
        (["halton", "-d", 3, "--bases", "2,3"], "bases"),
        (["halton", "--bases", "2,1"], "base"),
        (["halton", "--offsets", "1,x"], "offsets"),
        (["halton", "--steps", "1,0"], None),
        (["revhalton", "--bases", "2,0"], "base"),
        (["faure", "-b", "-3"], "base"),
        (["niederreiter", "-b", 6], "base"),
        (["niederreiter", "-b", 64], "64"),
        (["niederreiter", "--arithmetic-file", "gfarit.txt"], "polynomial_file"),
        # Draws past the last index, by n or by a leap that crosses it.
        (["sobol", "--start", "2^31", "-n", 0], "index"),
        (["sobol", "--start", "2^30", "-n", 1], "index"),
        (["sobol", "-n", "2^30", "--start", 1], "index"),
        (["sobol", "-d", 3, "--start", "2^40", "-n", 2], "index"),
        (["sobol", "--bits", 62, "-n", "2^62", "--start", 1], "index"),
        (["halton", "--start", 2**64 - 2, "-n", 2], "index"),
        (["halton", "-n", "1e6", "--leap", 18446762520472, "-f", "raw"], "index"),
        (["halton", "-d", 1, "--leap", "2^62", "-n", 5], "index"),
        (["halton", "-d", 2, "--steps", "4,4", "--start", "2^62"], "index"),
        (["faure", "-d", 2, "--start", "2^63", "-n", "2^63"], "index"),
        (["niederreiter", "-b", 2, "--start", "2^20", "-n", "2^60"], "index"),
    ]

    def test_refused_before_anything_is_written(self):
        for args, word in self.CASES:
            with self.subTest(args=args):
                err = refused(self, args)
                if word is not None:
                    self.assertIn(word.lower(), err.lower())


class LastIndex(unittest.TestCase):
    # (arguments, the number of points written): runs whose last point is at
    # or next to the last index, in one block and in several, with threads
    # and replicates.
    CASES = [
        (["sobol", "--start", 2**30 - 1, "-n", 1], 1),
        (["sobol", "--bits", 62, "--start", 2**62 - 1, "-n", 1], 1),
        (["halton", "--start", 2**64 - 2, "-n", 1], 1),
        (["revhalton", "--start", 2**64 - 3, "-n", 2], 2),
        (["faure", "--start", 2**64 - 2, "-n", 1], 1),
        (["halton", "-d", 1, "-n", "1e6", "--leap", 18446762520471], 10**6),
        (["halton", "-d", 2, "-n", 200000, "--start", 2**64 - 2 - 199999, "--threads", 3, "--scramble", 1,
          "--replicates", 2], 400000),
    ]

    def test_the_last_index_is_drawn(self):
        for args, count in self.CASES:
            with self.subTest(args=args):
                status, raw, err = run(*args, "-f", "raw")
                self.assertEqual((status, err), (0, ""))
                dim = int(args[args.index("-d") + 1]) if "-d" in args else 2
                self.assertEqual(len(raw), 8 * dim * count)
                values = struct.unpack("<%dd" % (len(raw) // 8), raw)
                self.assertTrue(all(0 <= v < 1 for v in values))

    def test_sobol_last_point(self):
        # Index 2^30 - 1 in Gray-code order is the 30th direction number
        # alone: 2^-30 in the first coordinate.
        self.assertEqual(points("sobol", "-d", 1, "--start", 2**30 - 1, "-n", 1), [[2.0**-30]])

    def test_every_kind_draws_its_last_index_and_no_further(self):
        lib = need_library(self)
        for kind in registry(lib):
            with self.subTest(kind=kind):
                h = handle(lib, kind, 2)
                try:
                    last = h.index_max()
                    expected = h.raw(1, last)
                finally:
                    h.close()
                status, raw, err = run(kind, "--start", last, "-n", 1, "-f", "raw")
                self.assertEqual((status, err, raw), (0, "", expected))
                self.assertEqual(run(kind, "--start", last + 1, "-n", 0, "-f", "raw")[:2], (0, b""))
                for args in (["--start", last, "-n", 2], ["--start", last - 1, "-n", 2, "--leap", 1],
                             ["--start", last + 2, "-n", 0]):
                    refused(self, [kind, *args])


class Help(unittest.TestCase):
    SUBCOMMANDS = ["sobol", "halton", "revhalton", "faure", "niederreiter", "lattice"]

    def help_text(self, *args):
        status, out, err = run(*args, "--help")
        self.assertEqual(status, 0, err)
        return out.decode()

    def test_every_option_is_documented_with_an_example(self):
        self.assertIn("Examples:", self.help_text())
        for sub in self.SUBCOMMANDS:
            text = self.help_text(sub)
            self.assertIn("Examples:\n  ptseq " + sub, text)
            for line in text.splitlines():
                if re.match(r"\s+-", line) and "--help" not in line and "--no-progress" not in line:
                    self.assertIn("e.g.", line, line)

    def test_every_parameter_of_the_registry_is_an_option(self):
        lib = need_library(self)
        kinds = registry(lib)
        self.assertEqual(sorted(kinds), sorted(self.SUBCOMMANDS))
        for kind, names in kinds.items():
            with self.subTest(kind=kind):
                options = set(re.findall(r"^\s+(?:-\w,)?(--[\w-]+)", self.help_text(kind), re.M))
                self.assertLessEqual({"--" + name.replace("_", "-") for name in names}, options)

    def test_words(self):
        # --start is an index for every kind, --leap counts points left out.
        for sub in self.SUBCOMMANDS:
            with self.subTest(sub=sub):
                text = self.help_text(sub)
                start = re.search(r"^\s+--start .*$", text, re.M).group(0)
                self.assertNotIn("seed", start)
                self.assertIn("index of the first point", start)
                self.assertIn("0 for consecutive", re.search(r"^\s+--leap .*$", text, re.M).group(0))
                self.assertNotRegex(text, r"--seeds|--leaps")

    def test_man_page_names_every_option(self):
        if not MAN_PAGE:
            self.skipTest("PTSEQ_MAN_PAGE is not set")
        with open(MAN_PAGE) as f:
            page = f.read().replace("\\-", "-")
        for sub in self.SUBCOMMANDS:
            for option in set(re.findall(r"^\s+(?:-\w,)?(--[\w-]+)", self.help_text(sub), re.M)):
                self.assertIn(option, page, sub)

    def test_version(self):
        status, out, _ = run("--version")
        self.assertEqual(status, 0)
        self.assertRegex(out.decode(), r"^ptseq \d+\.\d+\.\d+\n$")


class TableFiles(unittest.TestCase):
    """niederreiter --write-tables DIR writes the two table files that
    --arithmetic-file and --polynomial-file read."""

    def setUp(self):
        self.tmp = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.tmp)

    def test_help_example_runs_and_reads_the_tables_computed_in_memory(self):
        status, out, err = run("niederreiter", "--help")
        self.assertEqual(status, 0, err)
        examples = [line.split()[1:] for line in out.decode().splitlines() if line.startswith("  ptseq ")]
        writes = [e for e in examples if "--write-tables" in e]
        reads = [e for e in examples if "--arithmetic-file" in e]
        self.assertEqual((len(writes), len(reads)), (1, 1), examples)
        # The example in an empty directory, as a user runs it.
        status, out, err = run(*writes[0], cwd=self.tmp)
        self.assertEqual((status, out, err), (0, b"", ""))
        self.assertEqual(sorted(os.listdir(self.tmp)), ["gfarit.txt", "gfplys.txt"])
        status, from_files, err = run(*reads[0], cwd=self.tmp)
        self.assertEqual(status, 0, err)
        # The same run without the files: its tables are computed in memory.
        args = reads[0]
        for option in ("--arithmetic-file", "--polynomial-file"):
            k = args.index(option)
            args = args[:k] + args[k + 2:]
        status, computed, err = run(*args)
        self.assertEqual(status, 0, err)
        self.assertEqual(from_files, computed)
        self.assertEqual(len(from_files.splitlines()), 16)
        # Every base the files hold reads back to the computed points.
        for base in (4, 8, 9, 16, 25, 27, 32, 49):
            files = ["--arithmetic-file", os.path.join(self.tmp, "gfarit.txt"),
                     "--polynomial-file", os.path.join(self.tmp, "gfplys.txt")]
            same = run("niederreiter", "-d", 6, "-b", base, "-n", 100, *files)
            self.assertEqual(same[0], 0, same[2])
            self.assertEqual(same[1], run("niederreiter", "-d", 6, "-b", base, "-n", 100)[1], base)

    def test_refusals_name_the_option(self):
        a_file = os.path.join(self.tmp, "file")
        with open(a_file, "w") as f:
            f.write("kept\n")
        cases = [
            (["--write-tables", os.path.join(self.tmp, "missing")], "does not exist"),
            (["--write-tables", a_file], "is not a directory"),
            (["--write-tables", ""], "does not exist"),
            (["--write-tables", self.tmp, "-n", 5], "-n,--points"),
            (["--write-tables", self.tmp, "-b", 4], "--base"),
        ]
        for args, text in cases:
            with self.subTest(args=args):
                status, out, err = run("niederreiter", *args)
                self.assertEqual((status, out), (2, b""), err)
                self.assertEqual(err.count("\n"), 1, err)
                self.assertIn("--write-tables", err)
                self.assertIn(text, err)
        self.assertEqual(sorted(os.listdir(self.tmp)), ["file"])
        # Only a kind with table files has the option.
        status, _, err = run("sobol", "--write-tables", self.tmp)
        self.assertEqual(status, 2, err)

    def test_a_directory_that_cannot_be_written_is_a_failed_write(self):
        # Root may write anywhere: run the tool as nobody, for whom the
        # directory is read-only.
        os.chmod(self.tmp, 0o755)
        drop = None
        if os.geteuid() == 0:
            drop = lambda: os.setuid(65534)
            try:
                subprocess.run([TOOL, "--version"], preexec_fn=drop, check=True, capture_output=True)
            except (OSError, subprocess.SubprocessError):
                self.skipTest("user nobody cannot run the tool from here")
        else:
            os.chmod(self.tmp, 0o555)
            self.addCleanup(os.chmod, self.tmp, 0o755)
        status, out, err = run("niederreiter", "--write-tables", self.tmp, preexec_fn=drop)
        self.assertEqual((status, out), (1, b""), err)
        self.assertEqual(err.count("\n"), 1, err)
        self.assertIn(os.path.join(self.tmp, "gfarit.txt"), err)
        self.assertEqual(os.listdir(self.tmp), [])


class Output(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.tmp)

    def path(self, name):
        return os.path.join(self.tmp, name)

    def test_file_gets_the_umask_mode_and_no_temporary_stays(self):
        old = os.umask(0o027)
        try:
            status, _, err = run("halton", "-d", 2, "-n", 100, "-o", self.path("p.csv"))
        finally:
            os.umask(old)
        self.assertEqual((status, err), (0, ""))
        self.assertEqual(os.listdir(self.tmp), ["p.csv"])
        self.assertEqual(os.stat(self.path("p.csv")).st_mode & 0o777, 0o640)
        with open(self.path("p.csv"), "rb") as f:
            self.assertEqual(f.read(), run("halton", "-d", 2, "-n", 100)[1])

    def test_replaced_file_keeps_its_mode(self):
        target = self.path("p.csv")
        with open(target, "w") as f:
            f.write("old\n")
        os.chmod(target, 0o600)
        self.assertEqual(run("sobol", "-n", 3, "-o", target)[0], 0)
        self.assertEqual(os.stat(target).st_mode & 0o777, 0o600)

    def test_read_only_file_is_refused(self):
        target = self.path("p.csv")
        with open(target, "w") as f:
            f.write("old\n")
        os.chmod(target, 0o444)
        # Root may write any file: run the tool as nobody in a directory
        # everyone may write.
        drop = None
        if os.geteuid() == 0:
            os.chmod(self.tmp, 0o777)
            drop = lambda: os.setuid(65534)
            try:
                subprocess.run([TOOL, "--version"], preexec_fn=drop, check=True, capture_output=True)
            except (OSError, subprocess.SubprocessError):
                self.skipTest("user nobody cannot run the tool from here")
        status, _, err = run("sobol", "-n", 3, "-o", target, preexec_fn=drop)
        self.assertEqual(status, 1, err)
        self.assertIn("-o", err)
        with open(target) as f:
            self.assertEqual(f.read(), "old\n")

    def test_symbolic_link_stays_a_link(self):
        os.symlink("target.csv", self.path("link.csv"))
        with open(self.path("target.csv"), "w") as f:
            f.write("old\n")
        self.assertEqual(run("sobol", "-n", 3, "-o", self.path("link.csv"))[0], 0)
        self.assertTrue(os.path.islink(self.path("link.csv")))
        with open(self.path("target.csv"), "rb") as f:
            self.assertEqual(f.read(), run("sobol", "-n", 3)[1])

    def test_failed_write_keeps_the_old_file_and_leaves_no_temporary(self):
        target = self.path("p.npy")
        with open(target, "w") as f:
            f.write("old\n")
        limit = lambda: resource.setrlimit(resource.RLIMIT_FSIZE, (100000, 100000))
        status, _, err = run("sobol", "-d", 10, "-n", "1e5", "-o", target, preexec_fn=limit)
        self.assertEqual(status, 1, err)
        self.assertEqual(err.count("\n"), 1, err)
        self.assertIn(target, err)
        self.assertEqual(os.listdir(self.tmp), ["p.npy"])
        with open(target) as f:
            self.assertEqual(f.read(), "old\n")

    def writing(self, pid):
        """Whether process pid has a file of self.tmp open."""
        fds = "/proc/%d/fd" % pid
        try:
            links = [os.readlink(os.path.join(fds, fd)) for fd in os.listdir(fds)]
        except OSError:
            return False
        return any(link.startswith(self.tmp) for link in links)

    def test_interrupted_run_leaves_neither_file(self):
        for sig in (signal.SIGINT, signal.SIGTERM):
            with self.subTest(sig=sig):
                p = subprocess.Popen([TOOL, "halton", "-d", "10", "-n", "1e12", "-o", self.path("p.csv")],
                                     stderr=subprocess.DEVNULL)
                # Writing has begun once the tool holds a file in the
                # directory (an unnamed one has no entry to wait for).
                deadline = time.time() + 30
                while not self.writing(p.pid) and time.time() < deadline:
                    time.sleep(0.01)
                time.sleep(0.2)
                p.send_signal(sig)
                self.assertEqual(p.wait(timeout=30), -sig)
                self.assertEqual(os.listdir(self.tmp), [])

    def test_full_disk_is_status_1(self):
        for how in ("-o", "stdout"):
            with self.subTest(how=how):
                if how == "-o":
                    status, _, err = run("sobol", "-d", 5, "-n", "1e5", "-o", "/dev/full")
                else:
                    with open("/dev/full", "wb") as full:
                        p = subprocess.run([TOOL, "sobol", "-d", "5", "-n", "1e5"], stdout=full,
                                           stderr=subprocess.PIPE, timeout=60)
                    status, err = p.returncode, p.stderr.decode()
                self.assertEqual(status, 1)
                self.assertEqual(err.count("\n"), 1, err)
                self.assertIn("No space left on device", err)

class Plot(unittest.TestCase):
    def test_plot_shows_the_chosen_coordinates(self):
        with tempfile.TemporaryDirectory() as tmp:
            svg = os.path.join(tmp, "p.svg")
            args = ["halton", "--bases", "2,3,5", "-n", 300]
            status, _, err = run(*args, "--plot", svg, "--plot-dims", "3,1", "-o", "/dev/null")
            self.assertEqual((status, err), (0, ""))
            root = ET.parse(svg).getroot()
            ns = {"s": "http://www.w3.org/2000/svg"}
            title = root.find("s:text", ns).text
            for words in ("halton", "bases 2,3,5", "n = 300"):
                self.assertIn(words, title)
            dots = [(float(c.get("cx")), float(c.get("cy"))) for c in root.iter("{%s}circle" % ns["s"])]
            frame = root.find("s:g/s:rect", ns)
            x0, y0, side = (float(frame.get(k)) for k in ("x", "y", "width"))
            expected = [(x0 + side * p[2], y0 + side * (1 - p[0])) for p in points(*args)]
            self.assertEqual(len(dots), len(expected))
            for (cx, cy), (ex, ey) in zip(dots, expected):
                self.assertAlmostEqual(cx, ex, delta=0.006)
                self.assertAlmostEqual(cy, ey, delta=0.006)

    def test_plot_renders(self):
        if not shutil.which("rsvg-convert"):
            self.skipTest("rsvg-convert is not installed")
        with tempfile.TemporaryDirectory() as tmp:
            svg, png = os.path.join(tmp, "p.svg"), os.path.join(tmp, "p.png")
            self.assertEqual(run("sobol", "-d", 2, "-n", 1024, "--scramble", 5, "--plot", svg, "-o", "/dev/null")[0], 0)
            subprocess.run(["rsvg-convert", svg, "-o", png], check=True, timeout=60)
            with open(png, "rb") as f:
                data = f.read(24)
            self.assertEqual(data[:8], b"\x89PNG\r\n\x1a\n")
            self.assertEqual(struct.unpack(">II", data[16:24]), (640, 680))


class Progress(unittest.TestCase):
    def test_bar_only_on_a_terminal(self):
        status, _, err = run("sobol", "-d", 2, "-n", 1000)
        self.assertEqual((status, err), (0, ""))
        master, slave = pty.openpty()
        with open(os.devnull, "wb") as null:
            p = subprocess.run([TOOL, "sobol", "-d", "2", "-n", "1000"], stdout=null, stderr=slave, timeout=60)
        os.close(slave)
        text = b""
        while True:
            try:
                chunk = os.read(master, 4096)
            except OSError:
                break
            if not chunk:
                break
            text += chunk
        os.close(master)
        self.assertEqual(p.returncode, 0)
        self.assertIn(b"100%", text)
        self.assertIn(b"1000/1000 points", text)


if __name__ == "__main__":
    unittest.main()
