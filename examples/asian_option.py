"""An arithmetic-average Asian call priced three ways: plain Monte Carlo,
scrambled Sobol points with the standard construction of the Brownian path,
and scrambled Sobol points with the Brownian bridge.

The asset follows a geometric Brownian motion S_t = S0 exp((r - sigma^2/2) t
+ sigma W_t), observed on 16 dates t_i = i T / 16; the payoff is
exp(-r T) max(mean_i S_{t_i} - K, 0). Each method gives the mean of R
independent replicates of n paths and its standard error; replicate r uses
the seed SEED + r (numpy's default_rng for Monte Carlo, the scrambling seed
for Sobol). The bridge puts the path's largest moves in the first, most even
coordinates of the Sobol points, and its error is the smallest.

The Sobol estimates are the same bytes as examples/asian_option.sce gives in
Scilab for the same seed: the paths are bit-identical in every front door,
and the arithmetic here is done in the same order there (sums running from
the first term to the last, glibc's exp).

    PYTHONPATH=build/python python3 examples/asian_option.py [--seed 7] [--replicates 32] [--points 4096]
"""

import argparse
import math

import numpy as np

import ptseq

S0, K, RATE, SIGMA, T = 100.0, 100.0, 0.05, 0.2, 1.0
DATES = 16
TIMES = np.arange(1, DATES + 1) / DATES * T
METHODS = ("Monte Carlo", "Sobol, standard", "Sobol, bridge")


def running_sum(x):
    """x[0] + x[1] + ... + x[-1], added in that order (NumPy's sum adds
    pairwise, Scilab's in order: the running sum is the same in both)."""
    return np.cumsum(x)[-1]


def payoffs(w):
    """The discounted payoffs of the paths w (n x 16, W at the dates)."""
    x = SIGMA * w + (RATE - SIGMA * SIGMA / 2) * TIMES
    # math.exp is glibc's, as Scilab's exp; NumPy's own exp can differ in the
    # last bit.
    s = S0 * np.array(list(map(math.exp, x.ravel()))).reshape(x.shape)
    total = s[:, 0]
    for i in range(1, DATES):
        total = total + s[:, i]
    return math.exp(-RATE * T) * np.maximum(total / DATES - K, 0.0)


def monte_carlo_paths(seed, n):
    """n paths from pseudo-random normals, W(t_i) the sum of the increments."""
    z = np.random.default_rng(seed).standard_normal((n, DATES))
    return np.cumsum(z * np.sqrt(np.diff(TIMES, prepend=0.0)), axis=1)


def sobol_paths(construction):
    return lambda seed, n: ptseq.brownian(ptseq.Sobol(DATES, scramble=True, seed=seed), n, TIMES, construction=construction)


PATHS = (monte_carlo_paths, sobol_paths("standard"), sobol_paths("bridge"))


def prices(seed=7, replicates=32, n=4096):
    """(method, estimate, standard error) of each method: the mean of the
    replicate means and their sample standard deviation over sqrt(R)."""
    table = []
    for method, paths in zip(METHODS, PATHS):
        means = np.array([running_sum(payoffs(paths(seed + r, n))) / n for r in range(replicates)])
        mean = running_sum(means) / replicates
        d = means - mean
        table.append((method, mean, math.sqrt(running_sum(d * d) / (replicates - 1) / replicates)))
    return table


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--seed", type=int, default=7, help="replicate r uses seed SEED + r (default 7)")
    parser.add_argument("--replicates", type=int, default=32, help="R (default 32)")
    parser.add_argument("--points", type=int, default=4096, help="paths per replicate (default 4096)")
    args = parser.parse_args()
    if args.replicates < 2 or args.points < 1:
        parser.error("a standard error needs at least 2 replicates of at least 1 path")
    table = prices(args.seed, args.replicates, args.points)
    print(f"Asian call, S0 = {S0:g}, K = {K:g}, r = {RATE:g}, sigma = {SIGMA:g}, T = {T:g}, {DATES} dates;")
    print(f"{args.replicates} replicates of {args.points} paths, seeds {args.seed} ... {args.seed + args.replicates - 1}")
    print(f"{'method':<18}{'estimate':>12}{'std error':>12}{'MC error / error':>18}")
    for method, mean, error in table:
        print(f"{method:<18}{mean:>12.6f}{error:>12.2e}{table[0][2] / error:>18.1f}")


if __name__ == "__main__":
    main()
