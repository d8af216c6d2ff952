"""The tool's -o with the name of an already open descriptor (/dev/stdout,
/dev/fd/N): written in place, as -o - is, so what the shell set up (an
appended file, the middle of a redirection, a pipe) is kept."""

import os
import subprocess
import tempfile
import unittest

TOOL = os.environ.get("PTSEQ_TOOL", "ptseq")
POINTS = b"0,0\n0.5,0.5\n"


def shell(script):
    return subprocess.run(["/bin/sh", "-c", script], env=dict(os.environ, T=TOOL), timeout=60,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE)


class OpenDescriptors(unittest.TestCase):
    def test_names_of_open_descriptors_are_written_in_place(self):
        with tempfile.TemporaryDirectory() as d:
            f = os.path.join(d, "f.csv")
            cases = [
                ("appended to a file", 'echo header > "$F"; "$T" sobol -n 2 -o /dev/stdout >> "$F"',
                 b"header\n" + POINTS),
                ("in the middle of a redirection",
                 '{ echo header; "$T" sobol -n 2 -o /dev/stdout; echo footer; } > "$F"',
                 b"header\n" + POINTS + b"footer\n"),
                ("a descriptor by number", '"$T" sobol -n 2 -o /dev/fd/3 3> "$F"', POINTS),
                ("into a pipe", '"$T" sobol -n 2 -o /dev/fd/3 3>&1 | cat > "$F"', POINTS),
            ]
            for name, script, expected in cases:
                with self.subTest(name):
                    p = shell('F="%s"; %s' % (f, script))
                    self.assertEqual(p.returncode, 0, p.stderr)
                    with open(f, "rb") as got:
                        self.assertEqual(got.read(), expected)

    def test_a_closed_descriptor_is_refused(self):
        p = shell('"$T" sobol -n 2 -o /dev/fd/7 7>&-')
        self.assertNotEqual(p.returncode, 0)
        self.assertIn(b"/dev/fd/7", p.stderr)
        self.assertEqual(p.stdout, b"")


if __name__ == "__main__":
    unittest.main()
