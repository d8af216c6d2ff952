"""Runs that cannot succeed end as an error (status 1) or a refusal
(status 2) with one message line, and leave no file behind: never a
success that wrote nothing, never an abort."""

import os
import resource
import subprocess
import tempfile
import time
import unittest

from tool_support import TOOL, processors, run

SHIM = os.environ.get("PTSEQ_THREAD_FAULT")
LAST = 2**64 - 1


def limit_file_size(limit):
    def set_limit():
        resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))
    return set_limit


class Failures(unittest.TestCase):
    def assert_failed_cleanly(self, status, err, directory, expected_status, words):
        self.assertEqual(status, expected_status, err)
        lines = err.splitlines()
        self.assertEqual(len(lines), 1, err)
        self.assertTrue(lines[0].startswith("ptseq: "), err)
        self.assertIn(words, lines[0])
        self.assertEqual(os.listdir(directory), [], "a file was left behind")

    def test_counts_near_2_to_the_64_are_drawn_not_dropped(self):
        # Every kind whose range reaches such counts either refuses them or
        # starts writing them; a file-size limit then ends the write.
        cases = [
            (["halton", "-d", 1], "npy"), (["halton", "-d", 3], "csv"), (["revhalton", "-d", 2], "raw"),
            (["faure", "-d", 1], "npy"), (["halton", "-d", 1000], "npy"),
        ]
        for kind_args, fmt in cases:
            for n in (LAST, LAST - 1, LAST - 2**16):
                with self.subTest(args=kind_args, n=n, format=fmt), tempfile.TemporaryDirectory() as d:
                    target = os.path.join(d, "points." + fmt)
                    status, _, err = run(*kind_args, "-n", n, "-o", target, "--threads", 2,
                                         preexec_fn=limit_file_size(1 << 20))
                    if status == 2:
                        self.assert_failed_cleanly(status, err, d, 2, "")
                    else:
                        self.assert_failed_cleanly(status, err, d, 1, "File too large")

    @unittest.skipUnless(SHIM, "the thread-fault library is not built")
    def test_threads_that_cannot_start_are_an_error(self):
        if processors() < 4:
            self.skipTest("fewer than 4 processors: the tool starts no thread")
        env = {"LD_PRELOAD": SHIM, "ASAN_OPTIONS": "verify_asan_link_order=0:detect_leaks=0"}
        # (threads asked, threads the system lets start)
        for threads, allowed in ((4, 0), (4, 1), (4, 3), (256, 2)):
            for fmt in ("csv", "npy"):
                with self.subTest(threads=threads, allowed=allowed, format=fmt), \
                        tempfile.TemporaryDirectory() as d:
                    env["PTSEQ_THREADS_ALLOWED"] = str(allowed)
                    status, _, err = run("sobol", "-d", 3, "-n", "1e6", "--threads", threads, "-o",
                                         os.path.join(d, "p." + fmt), env=env)
                    self.assert_failed_cleanly(status, err, d, 1, "cannot start")

    @unittest.skipUnless(SHIM, "the thread-fault library is not built")
    def test_one_thread_needs_no_new_thread(self):
        env = {"LD_PRELOAD": SHIM, "ASAN_OPTIONS": "verify_asan_link_order=0:detect_leaks=0",
               "PTSEQ_THREADS_ALLOWED": "0"}
        expected = run("halton", "-d", 5, "-n", 70000)
        self.assertEqual(run("halton", "-d", 5, "-n", 70000, "--threads", 1, env=env), expected)


def writing_into(pid, directory):
    """Whether process pid has written to a file in directory."""
    fds = "/proc/%d/fd" % pid
    for fd in os.listdir(fds):
        try:
            if os.readlink(os.path.join(fds, fd)).startswith(directory + "/") and \
                    os.stat(os.path.join(fds, fd)).st_size > 0:
                return True
        except OSError:
            pass
    return False


class Killed(unittest.TestCase):
    def test_kill_9_leaves_no_temporary_file(self):
        for old in (None, b"old content\n"):
            with self.subTest(old=old), tempfile.TemporaryDirectory() as d:
                try:
                    os.close(os.open(d, os.O_TMPFILE | os.O_WRONLY, 0o600))
                except OSError:
                    self.skipTest("the file system has no unnamed files")
                target = os.path.join(d, "big.bin")
                if old:
                    with open(target, "wb") as f:
                        f.write(old)
                p = subprocess.Popen([TOOL, "halton", "-d", "10", "-n", "1e10", "-o", target],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                deadline = time.monotonic() + 60
                while not writing_into(p.pid, d) and time.monotonic() < deadline:
                    time.sleep(0.01)
                p.kill()
                p.wait(timeout=60)
                self.assertEqual(os.listdir(d), ["big.bin"] if old else [])
                if old:
                    with open(target, "rb") as f:
                        self.assertEqual(f.read(), old)


if __name__ == "__main__":
    unittest.main()
