"""The tool's --plot: a small SVG that renders for any number of points and
dimensions, only SVG, never onto the points' own file, one coordinate
against the index, titles wrapped to the page."""

import os
import shutil
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ET

from tool_support import TOOL, run

SANITIZED = os.environ.get("PTSEQ_TOOL_SANITIZED") == "1"
SVG = "{http://www.w3.org/2000/svg}"
MB = 1 << 20
DOTS_MAX = 30000


def peak_rss(*args):
    p = subprocess.Popen([TOOL, *map(str, args)], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                         stdin=subprocess.DEVNULL)
    _, status, usage = os.wait4(p.pid, 0)
    err = p.stderr.read().decode()
    p.stderr.close()
    return os.waitstatus_to_exitcode(status), usage.ru_maxrss * 1024, err


def texts(root):
    return [t.text or "" for t in root.iter(SVG + "text")]


class Plot(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.addCleanup(self.tmp.cleanup)

    def path(self, name):
        return os.path.join(self.tmp.name, name)

    def render(self, svg):
        if not shutil.which("rsvg-convert"):
            return
        png = svg + ".png"
        subprocess.run(["rsvg-convert", svg, "-o", png], check=True, timeout=120, capture_output=True)
        with open(png, "rb") as f:
            self.assertEqual(f.read(8), b"\x89PNG\r\n\x1a\n")

    def test_a_million_points_of_1111_dimensions(self):
        svg = self.path("p.svg")
        # Under the sanitizers the points go out raw: their CSV text alone
        # would take many minutes there, and the plot is the same.
        raw = ["-f", "raw"] if SANITIZED else []
        status, peak, err = peak_rss("sobol", "-d", 1111, "-n", "1e6", "--plot", svg, "--plot-max", "1e6",
                                     "-o", "/dev/null", "--threads", 0, *raw)
        self.assertEqual(status, 0, err)
        if not SANITIZED:
            self.assertLess(peak, 200 * MB, "peak resident memory %d MB" % (peak // MB))
        self.assertLess(os.path.getsize(svg), 2 * MB)
        root = ET.parse(svg).getroot()
        self.assertIn("density", " ".join(texts(root)))
        self.render(svg)

    def test_memory_does_not_grow_with_the_dimension(self):
        if SANITIZED:
            self.skipTest("a sanitizer's own memory hides the tool's")
        status, peak, err = peak_rss("sobol", "--table", 2008, "-d", 21201, "-n", "2e4", "--plot",
                                     self.path("p.svg"), "-o", "/dev/null", "-f", "raw")
        self.assertEqual(status, 0, err)
        self.assertLess(peak, 100 * MB, "peak resident memory %d MB" % (peak // MB))

    def test_dots_up_to_the_limit_then_density(self):
        for n, circles in ((DOTS_MAX, DOTS_MAX), (DOTS_MAX + 1, 0), (10**6, 0)):
            with self.subTest(n=n):
                svg = self.path("p%d.svg" % n)
                self.assertEqual(run("halton", "-n", n, "--plot-max", n, "--plot", svg, "-o", "/dev/null")[0], 0)
                root = ET.parse(svg).getroot()
                self.assertEqual(len(list(root.iter(SVG + "circle"))), circles)
                shaded = [r for r in root.iter(SVG + "rect") if r.get("fill-opacity")]
                self.assertEqual(len(shaded) > 0, circles == 0)
                self.assertLess(os.path.getsize(svg), 2 * MB)
                self.render(svg)

    def test_one_coordinate_against_the_index(self):
        svg = self.path("p.svg")
        args = ["faure", "-d", 1, "-n", 50, "--start", 10, "--leap", 1]
        self.assertEqual(run(*args, "--plot", svg, "-o", "/dev/null")[0], 0)
        status, out, _ = run(*args)
        values = [float(v) for v in out.decode().split()]
        root = ET.parse(svg).getroot()
        frame = root.find(SVG + "g/" + SVG + "rect")
        x0, y0, side = (float(frame.get(k)) for k in ("x", "y", "width"))
        dots = [(float(c.get("cx")), float(c.get("cy"))) for c in root.iter(SVG + "circle")]
        self.assertEqual(len(dots), 50)
        for k, ((cx, cy), v) in enumerate(zip(dots, values)):
            self.assertAlmostEqual(cx, x0 + side * k / 49, delta=0.006)
            self.assertAlmostEqual(cy, y0 + side * (1 - v), delta=0.006)
        labels = texts(root)
        self.assertIn("index", labels)
        self.assertIn("10", labels)   # the first point's index
        self.assertIn("108", labels)  # the last: 10 + 49 * 2

    def test_long_titles_wrap(self):
        bases = ",".join(str(b) for b in (2, 3, 5, 7, 11, 13, 17, 19))
        offsets = ",".join(str(10**15 + k) for k in range(8))
        svg = self.path("p.svg")
        status, _, err = run("halton", "--bases", bases, "--offsets", offsets, "--steps", "1,1,1,1,1,1,1,3",
                             "-n", 20, "--start", 123456789, "--leap", 77, "--scramble", 42, "--plot", svg,
                             "-o", "/dev/null")
        self.assertEqual(status, 0, err)
        root = ET.parse(svg).getroot()
        width = float(root.get("width"))
        title = [t for t in root.iter(SVG + "text") if t.get("font-size") == "15"]
        self.assertGreater(len(title), 1)
        whole = " ".join(t.text for t in title)
        for words in ("halton", "start 123456789", "leap 77", "seed 42", "n = 20"):
            self.assertIn(words, whole)
        for t in title:
            # Sans-serif type at 15 units is at most about 9 units a character.
            self.assertLess(len(t.text) * 9, width, t.text)
        self.render(svg)

    def test_refusals(self):
        points = self.path("a.csv")
        cases = [
            (["--plot", self.path("p.png")], "--plot"),
            (["--plot", self.path("P.PDF")], "--plot"),
            (["--plot", points, "-o", points], "--plot"),
            (["--plot", os.path.join(self.tmp.name, ".", "a.csv"), "-o", points], "--plot"),
            (["--plot", "-", "-o", "-"], "--plot"),
            (["--plot", ""], "--plot"),
            (["--plot-max", 5], "--plot-max"),
            (["--plot-dims", "1,2"], "--plot-dims"),
        ]
        for extra, option in cases:
            with self.subTest(args=extra):
                status, out, err = run("sobol", "-n", 10, *extra)
                self.assertEqual(status, 2, err)
                self.assertEqual(out, b"")
                self.assertEqual(len(err.splitlines()), 1, err)
                self.assertTrue(err.startswith("ptseq: " + option + ":"), err)
                self.assertEqual(os.listdir(self.tmp.name), [])


if __name__ == "__main__":
    unittest.main()
