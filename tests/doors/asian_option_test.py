"""The Asian-option example in every door: examples/asian_option.py (Python),
examples/asian_option.sce (Scilab) and the tool's paths read by
examples/asian_option.awk give the same Sobol estimates for the same seed;
the Brownian bridge's standard error is below the standard construction's
and below plain Monte Carlo's; and the prices lie where the theory puts
them (between the geometric-average call, known in closed form, and the
European call; the geometric call priced from the same bridge paths gives
its closed form).

Environment: PYTHONPATH (the package), PTSEQ_TOOL, and SCILAB_CLI with
PTSEQ_SCILAB_LOADER (the Scilab door; skipped when unset).
"""

import importlib.util
import math
import os
import re
import subprocess
import sys
import tempfile
import unittest

import numpy as np

import ptseq

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
EXAMPLES = os.path.join(ROOT, "examples")
TOOL = os.environ.get("PTSEQ_TOOL")
SCILAB = os.environ.get("SCILAB_CLI")
LOADER = os.environ.get("PTSEQ_SCILAB_LOADER")

# The README's run: seeds 7 ... 38, 32 replicates of 4096 paths.
SEED, REPLICATES, POINTS = 7, 32, 4096


def load_example():
    loaded = importlib.util.spec_from_file_location("asian_option", os.path.join(EXAMPLES, "asian_option.py"))
    module = importlib.util.module_from_spec(loaded)
    loaded.loader.exec_module(module)
    return module


asian = load_example()


def normal_cdf(x):
    return 0.5 * (1.0 + math.erf(x / math.sqrt(2.0)))


def geometric_call():
    """The call on the geometric mean of S at the dates i T / m: log G is
    normal, of mean log S0 + (r - sigma^2/2) T (m + 1) / (2m) and variance
    sigma^2 T (m + 1)(2m + 1) / (6 m^2) (the mean of min(t_i, t_j))."""
    m = asian.DATES
    mu = math.log(asian.S0) + (asian.RATE - asian.SIGMA**2 / 2) * asian.T * (m + 1) / (2 * m)
    v = asian.SIGMA**2 * asian.T * (m + 1) * (2 * m + 1) / (6 * m * m)
    d2 = (mu - math.log(asian.K)) / math.sqrt(v)
    d1 = d2 + math.sqrt(v)
    return math.exp(-asian.RATE * asian.T) * (math.exp(mu + v / 2) * normal_cdf(d1) - asian.K * normal_cdf(d2))


def european_call():
    """Black and Scholes: the Asian call is below it (the payoff is convex
    in the prices, and a call's price grows with its maturity)."""
    s, t = asian.SIGMA, asian.T
    d1 = (math.log(asian.S0 / asian.K) + (asian.RATE + s * s / 2) * t) / (s * math.sqrt(t))
    d2 = d1 - s * math.sqrt(t)
    return asian.S0 * normal_cdf(d1) - asian.K * math.exp(-asian.RATE * t) * normal_cdf(d2)


def bridge_paths(seed):
    return ptseq.brownian(ptseq.Sobol(asian.DATES, scramble=True, seed=seed), POINTS, asian.TIMES, construction="bridge")


def tool_csv(rows):
    """Paths as the tool writes them in CSV: the replicate, then each value's
    shortest decimal that reads back as the same double."""
    return "".join(f"{r}," + ",".join(repr(float(v)) for v in w) + "\n" for r, w in rows)


def awk_reader(csv_text):
    done = subprocess.run(["awk", "-f", os.path.join(EXAMPLES, "asian_option.awk")], input=csv_text,
                          capture_output=True, text=True, timeout=60)
    found = re.fullmatch(r"estimate (\S+) std error (\S+)\n", done.stdout)
    if done.returncode != 0 or found is None:
        raise AssertionError(f"asian_option.awk: {done.stderr or done.stdout}")
    return float(found.group(1)), float(found.group(2))


class PythonTable(unittest.TestCase):
    """The Python example's table of the README's run."""

    @classmethod
    def setUpClass(cls):
        cls.table = asian.prices(SEED, REPLICATES, POINTS)
        cls.by_method = {method: (mean, error) for method, mean, error in cls.table}


class AsianOptionTest(PythonTable):
    def assert_bridge_error_smallest(self, errors, door):
        mc, standard, bridge = errors
        # Measured: about 4 and 30 times smaller; a factor 2 leaves room for
        # the scatter of an error estimated from 32 replicates.
        self.assertLess(2 * bridge, standard, f"{door}: bridge {bridge:.3g} against standard {standard:.3g}")
        self.assertLess(2 * bridge, mc, f"{door}: bridge {bridge:.3g} against Monte Carlo {mc:.3g}")

    def test_python_bridge_error_is_the_smallest_and_the_prices_agree(self):
        self.assert_bridge_error_smallest([error for _, _, error in self.table], "python")
        for method, mean, error in self.table:
            self.assertTrue(geometric_call() < mean - 4 * error and mean + 4 * error < european_call(),
                            f"{method}: {mean} +- {error} between the geometric and the European call")
        bridge_mean, bridge_error = self.by_method["Sobol, bridge"]
        for method, mean, error in self.table[:2]:
            self.assertLess(abs(mean - bridge_mean), 4 * math.hypot(error, bridge_error),
                            f"{method} against the bridge")

    def test_geometric_call_from_the_bridge_paths_is_its_closed_form(self):
        # The same paths and payoff steps with the geometric mean: a price
        # known exactly, so the paths have the law they should.
        means = []
        for r in range(REPLICATES):
            x = asian.SIGMA * bridge_paths(SEED + r) + (asian.RATE - asian.SIGMA**2 / 2) * asian.TIMES
            g = asian.S0 * np.exp(x.mean(axis=1))
            means.append(math.exp(-asian.RATE * asian.T) * np.maximum(g - asian.K, 0.0).mean())
        mean, error = np.mean(means), np.std(means, ddof=1) / math.sqrt(REPLICATES)
        self.assertLess(abs(mean - geometric_call()), 4 * error + 1e-9,
                        f"geometric call {mean} +- {error}, closed form {geometric_call()}")

    def test_scilab_gives_the_python_sobol_estimates(self):
        if not (SCILAB and LOADER):
            self.skipTest("SCILAB_CLI or PTSEQ_SCILAB_LOADER not set")
        script = (f'exec("{LOADER}", -1); asian_seed = {SEED}; asian_replicates = {REPLICATES}; '
                  f'asian_points = {POINTS}; exec("{os.path.join(EXAMPLES, "asian_option.sce")}", -1); '
                  'mprintf("result %.17g %.17g\\n", asian_estimates, asian_errors); exit(0);')
        done = subprocess.run([SCILAB, "-nb", "-quit", "-e", script], capture_output=True, text=True, timeout=300)
        rows = [tuple(map(float, line.split()[1:])) for line in done.stdout.splitlines() if line.startswith("result ")]
        self.assertEqual(len(rows), 3, f"scilab: {done.stdout}{done.stderr}")
        self.assert_bridge_error_smallest([error for _, error in rows], "scilab")
        # The paths are the same bytes and every sum runs in the same order
        # with the same exp: the figures are equal, not merely close.
        for (method, mean, error), (scilab_mean, scilab_error) in zip(self.table[1:], rows[1:]):
            self.assertEqual((scilab_mean, scilab_error), (mean, error), f"{method}: Scilab against Python")

    def test_the_awk_reader_gives_the_python_estimate_from_the_tool_csv(self):
        rows = [(r, w) for r in range(REPLICATES) for w in bridge_paths(SEED + r)]
        self.assertEqual(awk_reader(tool_csv(rows)), self.by_method["Sobol, bridge"])



class ToolPipelineTest(PythonTable):
    """The README's tool line: the tool's Brownian paths read by the awk
    program."""

    def test_the_tool_pipeline_gives_the_python_estimates(self):
        if not TOOL:
            self.skipTest("PTSEQ_TOOL not set")
        for construction, method in (("standard", "Sobol, standard"), ("bridge", "Sobol, bridge")):
            # The README's command line.
            command = [TOOL, "sobol", "-d", "16", "-n", str(POINTS), "--scramble", str(SEED), "--replicates",
                       str(REPLICATES), "--brownian", "16", "--construction", construction, "-f", "csv"]
            done = subprocess.run(command, capture_output=True, text=True, timeout=120)
            self.assertEqual(done.returncode, 0, f"{' '.join(command)}: {done.stderr}")
            self.assertEqual(awk_reader(done.stdout), self.by_method[method], f"the tool's {construction} paths")


if __name__ == "__main__":
    unittest.main()
