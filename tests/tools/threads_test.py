"""The tool's drawing threads: the same bytes for every thread count and
every cut into blocks, and memory in flight bounded whatever the thread
count and the dimension (peak resident memory of the child, by wait4)."""

import os
import subprocess
import unittest

from tool_support import TOOL, run

SANITIZED = os.environ.get("PTSEQ_TOOL_SANITIZED") == "1"
MB = 1 << 20


def peak_rss(*args):
    """(status, peak resident bytes) of one run of the tool."""
    p = subprocess.Popen([TOOL, *map(str, args)], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                         stdin=subprocess.DEVNULL)
    _, status, usage = os.wait4(p.pid, 0)
    p.stderr.close()
    return os.waitstatus_to_exitcode(status), usage.ru_maxrss * 1024


class Threads(unittest.TestCase):
    # Runs whose blocks are cut in different ways: one coordinate (long
    # blocks), many (blocks of one or a few points), a count that is not a
    # multiple of the block, replicates, text and binary.
    RUNS = [
        ["sobol", "-d", 1, "-n", 300001, "-f", "raw"],
        ["halton", "-d", 7, "-n", 40001, "--start", 99, "--leap", 2],
        ["faure", "-d", 30, "-n", 9000, "--scramble", 5, "-f", "npy"],
        ["sobol", "--table", 2008, "-d", 21201, "-n", 13, "-f", "tsv"],
        ["halton", "-d", 300, "-n", 1001, "--scramble", 1, "--replicates", 3, "-f", "raw"],
        ["revhalton", "-d", 5, "-n", 20000, "--scramble", 9, "--replicates", 4],
    ]

    def test_same_bytes_for_every_thread_count(self):
        for args in self.RUNS:
            status, expected, err = run(*args, "--threads", 1)
            self.assertEqual(status, 0, err)
            self.assertGreater(len(expected), 0)
            for threads in (2, 3, 0, 256):
                with self.subTest(args=args, threads=threads):
                    self.assertEqual(run(*args, "--threads", threads), (0, expected, ""))

    @unittest.skipIf(SANITIZED, "a sanitizer's own memory hides the tool's")
    def test_memory_in_flight_is_bounded(self):
        # (run, the most it may take): the points in flight are at most
        # 64 MiB whatever --threads asks, beside the generators' tables.
        cases = [
            (["sobol", "--table", 2008, "-d", 21201, "-n", 2000], 200 * MB),
            (["sobol", "--table", 2008, "-d", 21201, "-n", 20000, "-f", "raw"], 200 * MB),
            (["faure", "-d", 21201, "-n", 2000, "--scramble", 3, "-f", "raw"], 200 * MB),
            (["halton", "-d", 10, "-n", "2e6"], 100 * MB),
        ]
        for args, most in cases:
            with self.subTest(args=args):
                status, peak = peak_rss(*args, "--threads", 256, "-o", "/dev/null")
                self.assertEqual(status, 0)
                self.assertLess(peak, most, "peak resident memory %d MB" % (peak // MB))


if __name__ == "__main__":
    unittest.main()
