"""One table of edge cases, run through every door of the generator: the C++
value type and the C handle (through door_driver), the ptseq tool, the
Python package and the Scilab objects. Each door must give the same outcome
for every step: the same points, or the same refusal (the same sentence and,
where the door shows it, the same code), with the index unchanged after a
refusal. Every refusal's text is also checked for what users must never see:
routine names, upper-case variable names, "Error!" or "Fatal".

Environment: PTSEQ_DOOR_DRIVER, PTSEQ_TOOL, PYTHONPATH (the package),
SCILAB_CLI and PTSEQ_SCILAB_LOADER (the Scilab door; skipped when unset).
"""

import os
import re
import struct
import subprocess
import sys
import tempfile
import unittest

DRIVER = os.environ["PTSEQ_DOOR_DRIVER"]
TOOL = os.environ.get("PTSEQ_TOOL")
SCILAB = os.environ.get("SCILAB_CLI")
LOADER = os.environ.get("PTSEQ_SCILAB_LOADER")

CODES = {1: "bad_parameter", 2: "no_memory", 3: "out_of_range", 4: "file"}
UINT64_MAX = 2**64 - 1

# The generators: (name, kind, dim, parameters as the registry takes them).
GENERATORS = [
    ("sobol", "sobol", 3, {}),
    ("sobol62", "sobol", 2, {"bits": "62", "table": "2008"}),
    ("sobol tkrg-a-ap5", "sobol", 3, {"table": "tkrg-a-ap5"}),
    ("halton", "halton", 3, {"steps": "1,2,1"}),
    ("revhalton", "revhalton", 2, {}),
    ("faure", "faure", 3, {}),
    ("niederreiter", "niederreiter", 2, {"base": "3"}),
    ("lattice rule", "lattice", 3, {"size": "1021"}),
    ("lattice sequence", "lattice", 2, {"m": "10", "weights": "1,0.5"}),
]

# Steps relative to the last index M: ("seek", offset from M) or
# ("seekabs", index) or ("draw", n, leap).
STEP_CASES = [
    ("the last index", [("seek", 0), ("draw", 1, 0)]),
    ("one past it", [("seek", 0), ("draw", 2, 0)]),
    ("a leap that ends at the end", [("seek", -11), ("draw", 2, 10), ("draw", 1, 0), ("seek", 0)]),
    ("a leap that crosses the end", [("seek", -11), ("draw", 2, 11)]),
    ("seek to the end", [("seek", 1), ("draw", 0, 0), ("draw", 1, 0), ("seek", 0), ("draw", 1, 0)]),
    ("seek past the end", [("seek", 2)]),
    ("n = 0", [("draw", 0, 0), ("draw", 2, 1)]),
    ("a refused draw, then a good one", [("seek", -1), ("draw", 3, 0), ("draw", 2, 0)]),
    ("from the start", [("seekabs", 5), ("draw", 4, 2)]),
]

# Makings refused: (name, kind, dim, parameters).
REFUSED_MAKINGS = [
    ("sobol dim 0", "sobol", 0, {}),
    ("sobol dim past the 2003 table", "sobol", 1112, {}),
    ("sobol dim past the 2008 table", "sobol", 21202, {"table": "2008"}),
    ("sobol bits 31", "sobol", 2, {"bits": "31"}),
    ("sobol table 7", "sobol", 2, {"table": "7"}),
    ("sobol dim past the tkrg-a-ap5 table", "sobol", 50001, {"table": "tkrg-a-ap5"}),
    ("halton dim 0", "halton", 0, {}),
    ("halton base 1", "halton", 2, {"bases": "2,1"}),
    ("halton bases of another length", "halton", 3, {"bases": "2,3"}),
    ("revhalton dim 0", "revhalton", 0, {}),
    ("revhalton base 0", "revhalton", 2, {"bases": "0,3"}),
    ("faure dim 0", "faure", 0, {}),
    ("faure base 4", "faure", 2, {"base": "4"}),
    ("faure base below dim", "faure", 5, {"base": "3"}),
    ("niederreiter dim 0", "niederreiter", 0, {}),
    ("niederreiter dim 51", "niederreiter", 51, {}),
    ("niederreiter base 6", "niederreiter", 2, {"base": "6"}),
    ("lattice size 6", "lattice", 2, {"size": "6"}),
    ("lattice alpha 3", "lattice", 2, {"alpha": "3"}),
    ("unknown parameter", "halton", 2, {"table": "2008"}),
]

# Cases only the library's doors (C++ and C) share: each other door says in
# its own way that it does not know a name (Python's TypeError for a keyword,
# the tool's option parser, Scilab's list of its names with index and seed).
LIBRARY_ONLY = {"unknown parameter"}

# What a user must never read in an error.
FORBIDDEN = [
    (re.compile(r"\b[A-Z][A-Z0-9]*_[A-Z0-9_]+\b"), "an upper-case variable"),
    (re.compile(r"\b(SEED|INDEX|MAXCOL|INLO|SETFLD|PLYDIV|GOLO|CALCC|PRIME_GE)\b"), "a routine or variable name"),
    (re.compile(r"Error!|Fatal|[a-z0-9]+_[a-z0-9_]+ - "), "a routine banner"),
    (re.compile(r"\bi[48]_sobol|_start\b|_dimset|_baseset|ptseq::"), "an internal routine"),
]


def absolute(steps, index_max):
    """The steps with absolute indices, or None when one cannot be a 64-bit index."""
    out = []
    for step in steps:
        if step[0] == "seek":
            index = index_max + step[1]
            if not 0 <= index <= UINT64_MAX:
                return None
            out.append(("seek", index))
        elif step[0] == "seekabs":
            out.append(("seek", step[1]))
        else:
            out.append(step)
    return out


def parse_driver_line(line):
    if line.startswith("made"):
        return ("made", int(line.split("=")[1]))
    if line.startswith("ok"):
        fields = line.split()
        index = int(fields[1].split("=")[1])
        return ("ok", index, tuple(float.fromhex(v) for v in fields[2:]))
    head, text = line.split(" text=", 1)
    fields = head.split()
    code = CODES[int(fields[1].split("=")[1])]
    index = fields[2].split("=")[1]
    return ("refused", code, None if index == "-" else int(index), text)


def driver_door(door, kind, dim, parameters, steps):
    listed = ";".join("%s=%s" % item for item in parameters.items())
    args = [DRIVER, door, kind, str(dim), listed or ";"]
    for step in steps:
        args.append("seek:%d" % step[1] if step[0] == "seek" else "draw:%d:%d" % (step[1], step[2]))
    out = subprocess.run(args, stdout=subprocess.PIPE, check=True, timeout=60).stdout.decode()
    return [parse_driver_line(line) for line in out.splitlines()]


# The Python door: the classes and how the registry's parameter texts
# become their arguments.
def integers(text):
    return [int(v) for v in text.split(",")]


PYTHON_ARGUMENTS = {
    "sobol": ("Sobol", {"table": str, "bits": int}),
    "halton": ("Halton", {"bases": integers, "offsets": integers, "steps": integers}),
    "revhalton": ("ReverseHalton", {"bases": integers}),
    "faure": ("Faure", {"base": int}),
    "niederreiter": ("Niederreiter", {"base": int}),
    "lattice": ("Lattice", {"size": int, "m": int, "alpha": int, "weights": lambda t: [float(v) for v in t.split(",")]}),
}


def python_code(error):
    import ptseq
    if isinstance(error, getattr(ptseq, "RangeError", ())):
        return "out_of_range"
    if isinstance(error, MemoryError):
        return "no_memory"
    if isinstance(error, OSError):
        return "file"
    return "bad_parameter"


def python_door(kind, dim, parameters, steps):
    import ptseq
    name, converters = PYTHON_ARGUMENTS[kind]
    if any(key not in converters for key in parameters):
        return None  # an unknown keyword is Python's own TypeError
    kwargs = {key: converters[key](value) for key, value in parameters.items()}
    try:
        g = getattr(ptseq, name)(dim, scramble=False, **kwargs)
    except (ValueError, TypeError, MemoryError, OSError) as e:
        return [("refused", python_code(e), None, str(e))]
    outcomes = [("made", g.index_max)]
    for step in steps:
        try:
            if step[0] == "seek":
                g.index = step[1]
                outcomes.append(("ok", g.index, ()))
            else:
                points = g.random(step[1], leap=step[2])
                outcomes.append(("ok", g.index, tuple(float(v) for v in points.ravel())))
        except (ValueError, MemoryError, OSError) as e:
            outcomes.append(("refused", python_code(e), g.index, str(e)))
    return outcomes


EXACT_MAX = 2**53


def scilab_script(cases):
    """One Scilab session for every case: each prints "case K" and then one
    line per step, as door_driver does (codes are not shown in Scilab: "?")."""
    lines = ['exec("%s", -1);' % LOADER.replace('"', '""'),
             'function show_refusal(g)',
             '  t = lasterror(); t = strsubst(t, "/^[_a-z]+: /", "", "r");',
             # Scilab names the argument of a refused value before the sentence.
             '  t = strsubst(t, "/^Wrong value for input argument #[0-9]+ \\(""[a-z_]+""\\): /", "", "r");',
             '  t = strsubst(t, ascii(10), "\\n");',
             '  if g == [] then i = "-"; else i = msprintf("%.0f", ptseq_get(g, "index")); end',
             '  mprintf("refused code=? index=%s text=%s\\n", i, t);',
             'endfunction']
    for k, (kind, dim, parameters, steps) in enumerate(cases):
        args = "".join(', "%s", "%s"' % item for item in parameters.items())
        lines.append('mprintf("case %d\\n");' % k)
        lines.append('g = []; try; g = ptseq_new("%s", %d%s); catch; show_refusal([]); end' % (kind, dim, args))
        lines.append('if g <> [] then mprintf("made index_max=%.0f\\n", ptseq_get(g, "index_max")); end')
        for step in steps:
            if step[0] == "seek":
                body = 'ptseq_seek(g, "%d"); mprintf("ok index=%%.0f\\n", ptseq_get(g, "index"));' % step[1]
            else:
                body = ('x = ptseq_next(g, %d, %d); v = ""; x = x.\'; for e = x(:)\', v = v + msprintf(" %%.17g", e); end;'
                        ' mprintf("ok index=%%.0f%%s\\n", ptseq_get(g, "index"), v);' % (step[1], step[2]))
            lines.append('if g <> [] then try; %s catch; show_refusal(g); end; end' % body)
        lines.append('if g <> [] then ptseq_free(g); end')
    lines.append('mprintf("done\\n");')
    return "\n".join(lines) + "\n"


def scilab_doors(cases):
    """The outcomes of every case through the Scilab objects, or None each
    when Scilab is not at hand."""
    if not (SCILAB and LOADER):
        return [None] * len(cases)
    with tempfile.NamedTemporaryFile("w", suffix=".sce", delete=False) as script:
        script.write(scilab_script(cases))
    try:
        p = subprocess.run([SCILAB, "-nb", "-quit", "-f", script.name], stdout=subprocess.PIPE,
                           stderr=subprocess.STDOUT, timeout=600, env=dict(os.environ, LC_ALL="C", LANG="C"))
    finally:
        os.unlink(script.name)
    out = p.stdout.decode(errors="replace")
    assert "done" in out, out[-2000:]
    results = [[] for _ in cases]
    current = None
    for line in out.splitlines():
        line = line.strip()
        if line.startswith("case "):
            current = results[int(line.split()[1])]
        elif current is not None and line.startswith(("made", "ok", "refused")):
            if line.startswith("ok"):
                fields = line.split()
                current.append(("ok", int(fields[1].split("=")[1]), tuple(float(v) for v in fields[2:])))
            elif line.startswith("refused"):
                head, text = line.split(" text=", 1)
                index = head.split()[2].split("=")[1]
                current.append(("refused", "?", None if index == "-" else int(index), text))
            else:
                current.append(("made", int(line.split("=")[1])))
    return results


def tool_door(kind, dim, parameters, steps):
    """The tool runs one making, at most one seek and one draw; None when the
    steps are more than that."""
    start = 0
    draws = [s for s in steps if s[0] == "draw"]
    seeks = [s for s in steps if s[0] == "seek"]
    if len(draws) > 1 or len(seeks) > 1 or (seeks and draws and steps[0][0] != "seek"):
        return None
    if seeks:
        start = seeks[0][1]
    n, leap = (draws[0][1], draws[0][2]) if draws else (0, 0)
    args = [TOOL, kind, "-d", str(dim), "--start", str(start), "-n", str(n), "--leap", str(leap), "-f", "raw"]
    for key, value in parameters.items():
        args += ["--" + key, value]
    p = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
    err = p.stderr.decode()
    if p.returncode != 0:
        assert p.stdout == b"", (args, "a refused run wrote points")
        lines = err.splitlines()
        assert p.returncode == 2 and len(lines) == 1 and lines[0].startswith("ptseq: "), (args, p.returncode, err)
        return ("refused", lines[0][len("ptseq: "):])
    values = struct.unpack("<%dd" % (len(p.stdout) // 8), p.stdout)
    return ("ok", tuple(values))


def all_cases():
    """Every case as (name, kind, dim, parameters, absolute steps or None for
    a making that must be refused)."""
    cases = []
    for name, kind, dim, parameters in GENERATORS:
        made = driver_door("cpp", kind, dim, parameters, [])
        for case, relative in STEP_CASES:
            steps = absolute(relative, made[0][1])
            if steps is not None:
                cases.append(("%s, %s" % (name, case), kind, dim, parameters, steps))
    for name, kind, dim, parameters in REFUSED_MAKINGS:
        cases.append((name, kind, dim, parameters, None))
    return cases


def scilab_reaches(outcomes):
    """Scilab numbers hold indices up to 2^53 exactly."""
    return all(o[0] != "made" or o[1] < EXACT_MAX for o in outcomes)


class Doors(unittest.TestCase):
    maxDiff = None

    @classmethod
    def setUpClass(cls):
        cls.cases = all_cases()
        cls.expected = [driver_door("cpp", k, d, p, s or []) for _, k, d, p, s in cls.cases]
        reachable = [(k, d, p, s or []) for (_, k, d, p, s), e in zip(cls.cases, cls.expected)]
        cls.scilab = scilab_doors(reachable)

    def check_text(self, where, text):
        for pattern, what in FORBIDDEN:
            self.assertIsNone(pattern.search(text), "%s: %s in %r" % (where, what, text))
        self.assertNotIn("\\n", text, "%s: not one line: %r" % (where, text))
        self.assertNotIn("\n", text, "%s: not one line: %r" % (where, text))

    def same(self, name, door, expected, outcomes, with_codes=True):
        self.assertEqual(len(expected), len(outcomes), "%s: %s: %s" % (name, door, outcomes))
        for i, (want, got) in enumerate(zip(expected, outcomes)):
            if not with_codes and want[0] == "refused":
                want = want[:1] + ("?",) + want[2:]
            self.assertEqual(want, got, "%s: %s, step %d" % (name, door, i))

    def test_every_door_gives_the_same_outcome(self):
        for (name, kind, dim, parameters, steps), expected, scilab in zip(self.cases, self.expected, self.scilab):
            with self.subTest(case=name):
                if steps is None:
                    self.assertEqual(expected[0][0], "refused", name)
                self.same(name, "C handle", expected, driver_door("c", kind, dim, parameters, steps or []))
                if name in LIBRARY_ONLY:
                    continue
                python = python_door(kind, dim, parameters, steps or [])
                if python is not None:
                    self.same(name, "Python", expected, python)
                if scilab is not None and scilab_reaches(expected):
                    self.same(name, "Scilab", expected, scilab, with_codes=False)
                for outcome in expected:
                    if outcome[0] == "refused":
                        self.check_text(name, outcome[3])
                self.check_position(name, steps or [], expected)
                self.check_tool(name, kind, dim, parameters, steps or [], expected)

    def check_position(self, name, steps, expected):
        """The index after a refusal is the index before it."""
        position = 0
        for outcome in expected[1:]:
            if outcome[0] == "refused":
                self.assertEqual(outcome[2], position, "%s: a refusal moved the index" % name)
            else:
                position = outcome[1]

    def check_tool(self, name, kind, dim, parameters, steps, expected):
        if not TOOL:
            return
        tool = tool_door(kind, dim, parameters, steps)
        if tool is None:
            return
        refusals = [o for o in expected if o[0] == "refused"]
        if refusals:
            self.assertEqual(tool, ("refused", refusals[0][3]), "%s: tool" % name)
        else:
            last = expected[-1]
            self.assertEqual(tool, ("ok", last[2] if last[0] == "ok" else ()), "%s: tool" % name)


if __name__ == "__main__":
    unittest.main()
