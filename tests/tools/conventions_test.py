"""What users of a Unix tool expect of ptseq: formats by extension in any
case and unknown extensions refused, float32 and fixed-digit output that
never reaches 1, header lines, numbers as printf and Python print them,
-V, a quiet end on a closed pipe, no binary bytes on a terminal, long file
names, and a progress bar that fits the terminal."""

import fcntl
import os
import pty
import signal
import struct
import subprocess
import tempfile
import termios
import unittest

from tool_support import TOOL, run

BELOW_ONE_F32 = struct.unpack("<f", struct.pack("<I", 0x3F7FFFFF))[0]


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


class Conventions(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.addCleanup(self.tmp.cleanup)

    def path(self, name):
        return os.path.join(self.tmp.name, name)

    def written(self, name, *args):
        status, _, err = run("halton", "-d", 3, "-n", 4, "-o", self.path(name), *args)
        self.assertEqual((status, err), (0, ""), name)
        with open(self.path(name), "rb") as f:
            return f.read()

    def test_formats_by_extension_in_any_case(self):
        status, csv, _ = run("halton", "-d", 3, "-n", 4)
        values = [float(v) for v in csv.decode().replace("\n", ",").split(",") if v]
        raw64 = struct.pack("<12d", *values)
        raw32 = struct.pack("<12f", *values)
        cases = [("p.csv", csv), ("P.CSV", csv), ("p.Tsv", csv.replace(b",", b"\t")), ("p.bin", raw64),
                 ("P.RAW", raw64), ("p.F64", raw64), ("p.f32", raw32), ("p", csv)]
        for name, expected in cases:
            with self.subTest(name=name):
                self.assertEqual(self.written(name), expected)
        for name in ("X.NPY", "x.npy"):
            with self.subTest(name=name):
                data = self.written(name)
                self.assertEqual(data[:6], b"\x93NUMPY")
                self.assertEqual(data[-96:], raw64)

    def test_unknown_extensions_need_f(self):
        for name in ("p.npz", "p.csv.gz", "p.dat", "p.JSON"):
            with self.subTest(name=name):
                status, out, err = run("sobol", "-n", 4, "-o", self.path(name))
                self.assertEqual(status, 2, err)
                self.assertTrue(err.startswith("ptseq: -o: ") and "-f" in err, err)
                self.assertEqual(os.listdir(self.tmp.name), [])
                self.assertEqual(self.written(name, "-f", "csv")[:2], b"0,")
                os.unlink(self.path(name))

    def test_format_names(self):
        status, csv, _ = run("halton", "-d", 3, "-n", 4)
        values = [float(v) for v in csv.decode().replace("\n", ",").split(",") if v]
        cases = [("bin", struct.pack("<12d", *values)), ("BIN", struct.pack("<12d", *values)),
                 ("f64", struct.pack("<12d", *values)), ("raw32", struct.pack("<12f", *values)),
                 ("f32", struct.pack("<12f", *values)), ("CSV", csv)]
        for name, expected in cases:
            with self.subTest(name=name):
                self.assertEqual(run("halton", "-d", 3, "-n", 4, "-f", name, "-o", "-"), (0, expected, ""))

    def test_float32_never_reaches_one(self):
        # Halton in base 2 at index 2^k - 1 is 1 - 2^-k, which rounds to 1 as a float.
        for k in (25, 30, 40):
            for args in (["-f", "raw32"], ["-f", "raw", "--dtype", "float32"], ["--dtype", "float32", "-f", "npy"]):
                with self.subTest(k=k, args=args):
                    status, out, err = run("halton", "-b", 2, "--start", 2**k - 1, "-n", 2, *args, "-o", "-")
                    self.assertEqual(status, 0, err)
                    first, second = struct.unpack("<2f", out[-8:])
                    self.assertEqual(first, BELOW_ONE_F32)
                    self.assertEqual(second, 2.0 ** -(k + 1))  # index 2^k
        status, out, _ = run("halton", "-d", 2, "-n", 3, "--dtype", "float32", "-f", "npy", "-o", "-")
        self.assertIn(b"'descr': '<f4'", out)
        self.assertEqual(list(struct.unpack("<6f", out[-24:])), [f32(v) for v in (0, 0, .5, 1 / 3, .25, 2 / 3)])

    def test_digits(self):
        status, out, err = run("halton", "-d", 3, "-n", 50, "--start", 7, "--digits", 4)
        self.assertEqual(status, 0, err)
        status, full, _ = run("halton", "-d", 3, "-n", 50, "--start", 7)
        for line, exact in zip(out.decode().splitlines(), full.decode().splitlines()):
            self.assertEqual(line.split(","), ["%.4f" % float(v) for v in exact.split(",")])
        # 1 - 2^-10 = 0.99902... is written 0.99, not 1.00.
        self.assertEqual(run("halton", "-b", 2, "--start", 1023, "-n", 1, "--digits", 2), (0, b"0.99\n", ""))

    def test_header_lines(self):
        cases = [
            (["-d", 3, "-f", "csv"], "x1,x2,x3"),
            (["-d", 2, "-f", "tsv"], "x1\tx2"),
            (["-d", 2, "--scramble", 1, "--replicates", 2], "replicate,x1,x2"),
        ]
        for args, first in cases:
            with self.subTest(args=args):
                status, with_header, err = run("sobol", "-n", 5, *args, "--header")
                self.assertEqual(status, 0, err)
                lines = with_header.decode().split("\n", 1)
                self.assertEqual(lines[0], first)
                self.assertEqual(lines[1].encode(), run("sobol", "-n", 5, *args)[1])

    def test_binary_options_refused_with_text_and_text_options_with_binary(self):
        cases = [(["--header", "-f", "npy"], "--header"), (["--digits", 3, "-f", "raw"], "--digits"),
                 (["--dtype", "float32"], "--dtype"), (["--dtype", "float16", "-f", "raw"], "--dtype"),
                 (["--digits", 0], "--digits"), (["-f", "raw32", "--dtype", "float64"], "--dtype")]
        for args, option in cases:
            with self.subTest(args=args):
                status, out, err = run("sobol", "-n", 5, "-o", self.path("p"), *args)
                self.assertEqual((status, out), (2, b""), err)
                self.assertTrue(err.startswith("ptseq: " + option + ":"), err)
                self.assertEqual(os.listdir(self.tmp.name), [])

    def test_numbers_as_printf_and_python_print_them(self):
        expected = run("sobol", "-n", 1000000, "-f", "raw", "-o", "-")[1]
        for text in ("1e6", "1e+06", "1E+6", "1000000.0", "1.0e6", "1000000."):
            with self.subTest(text=text):
                self.assertEqual(run("sobol", "-n", text, "-f", "raw", "-o", "-"), (0, expected, ""))
        for text in ("1.5", "1e-3", "1e+", "+5", ".5"):
            with self.subTest(text=text):
                status, _, err = run("sobol", "-n", text)
                self.assertEqual(status, 2)
                self.assertTrue(err.startswith("ptseq: -n:"), err)

    def test_every_subcommand_states_its_dimension_limit(self):
        # (kind, a dimension the summary names)
        for kind, words in (("sobol", "21201"), ("halton", "6542 dimensions"), ("revhalton", "6542 dimensions"),
                            ("faure", "any dimension"), ("niederreiter", "50 dimensions")):
            with self.subTest(kind=kind):
                status, out, _ = run(kind, "--help")
                self.assertEqual(status, 0)
                self.assertIn(words, out.decode().splitlines()[0])
                self.assertIn(words, run("--help")[1].decode())

    def test_short_version(self):
        self.assertEqual(run("-V"), run("--version"))
        self.assertRegex(run("-V")[1].decode(), r"^ptseq \d+\.\d+\.\d+\n$")

    def test_closed_pipe_ends_quietly_as_by_sigpipe(self):
        for args in (["halton", "-d", "3", "-n", "1e9"], ["halton", "-d", "3", "-n", "1e9", "-o", "/dev/stdout"]):
            with self.subTest(args=args):
                p = subprocess.Popen([TOOL, *args], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                self.assertEqual(p.stdout.readline().decode(), "0,0,0\n")
                p.stdout.close()
                self.assertEqual(p.wait(timeout=60), -signal.SIGPIPE)
                self.assertEqual(p.stderr.read(), b"")

    def in_terminal(self, *args, columns=80):
        """(status, what the terminal shows) of a run with both standard
        output and standard error on a pseudo-terminal of that width."""
        master, slave = pty.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 24, columns, 0, 0))
        p = subprocess.Popen([TOOL, *map(str, args)], stdout=slave, stderr=slave, stdin=subprocess.DEVNULL)
        os.close(slave)
        text = b""
        while True:
            try:
                chunk = os.read(master, 65536)
            except OSError:
                break
            if not chunk:
                break
            text += chunk
        os.close(master)
        return p.wait(timeout=120), text

    def test_binary_bytes_not_sent_to_a_terminal_unless_asked(self):
        for args in (["-f", "raw"], ["-f", "npy"], ["-f", "raw32"]):
            with self.subTest(args=args):
                status, text = self.in_terminal("sobol", "-n", 3, *args)
                self.assertEqual(status, 2)
                self.assertIn(b"-o -", text)
                status, text = self.in_terminal("sobol", "-n", 3, *args, "-o", "-")
                self.assertEqual(status, 0)

    def test_progress_bar_fits_the_terminal(self):
        for columns in (30, 50, 80, 200):
            with self.subTest(columns=columns):
                status, text = self.in_terminal("halton", "-d", 5, "-n", "3e6", "-o", self.path("p.csv"),
                                                columns=columns)
                self.assertEqual(status, 0)
                redraws = text.replace(b"\r\n", b"\n").replace(b"\n", b"\r").split(b"\r")
                self.assertGreater(len([r for r in redraws if r]), 1)
                for r in redraws:
                    self.assertLess(len(r), columns, r)
                self.assertIn(b"100%", text)

    def test_progress_line_ends_before_a_message(self):
        status, text = self.in_terminal("halton", "-d", 5, "-n", "1e6", "-o", "/dev/full", "--threads", 2)
        self.assertEqual(status, 1)
        self.assertRegex(text, rb"(\r\n|\n)ptseq: cannot write")

    def test_longest_file_name(self):
        limit = os.pathconf(self.tmp.name, "PC_NAME_MAX")
        for length in (limit - 3, limit):
            with self.subTest(length=length):
                name = "p" * (length - 4) + ".csv"
                self.assertEqual(self.written(name)[:2], b"0,")
                self.assertEqual(os.listdir(self.tmp.name), [name])
                os.unlink(self.path(name))


if __name__ == "__main__":
    unittest.main()
