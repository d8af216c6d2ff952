"""Usage: check_sweep_plot.py SWEEP_PLOT_SCRIPT

The sweep's plot of a fixture with known figures: one line per family with
one vertex per dimension, left to right in increasing dimension, a cost ten
times another drawn as far above it at every dimension (logarithmic axis),
and aggregates, failed runs and other benchmarks left out.
"""

import json
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

SVG = "{http://www.w3.org/2000/svg}"


def bench(name, ns, **extra):
    return dict({"name": name, "run_name": name, "run_type": "iteration", "ns_per_coord": ns}, **extra)


def main(script):
    dims = [1, 2, 3, 64, 120, 128, 136, 1600]
    runs = [bench(f"sweep/fast/{d}/min_time:0.050/real_time", 0.5) for d in dims]
    runs += [bench(f"sweep/slow/{d}/min_time:0.050/real_time", 5.0) for d in dims]
    runs += [bench("sweep/fast/2_mean", 100.0, run_type="aggregate"),
             bench("sweep/slow/4/min_time:0.050/real_time", 0.001, error_occurred=True),
             {"name": "side/floor/store/32K/-/-", "run_type": "iteration", "items_per_second": 1.0}]
    with tempfile.TemporaryDirectory() as tmp:
        source, target = os.path.join(tmp, "sweep.json"), os.path.join(tmp, "sweep.svg")
        with open(source, "w", encoding="utf-8") as f:
            json.dump({"context": {"date": "2026-12-21T09:00:00+00:00", "host_name": "fixture"},
                       "benchmarks": runs}, f)
        subprocess.run([sys.executable, script, source, target], check=True)
        root = ET.parse(target).getroot()
    lines = {p.find(SVG + "title").text: p.get("points") for p in root.iter(SVG + "polyline")}
    assert sorted(lines) == ["fast", "slow"], f"one line per family, got {sorted(lines)}"
    points = {k: [tuple(map(float, xy.split(","))) for xy in v.split()] for k, v in lines.items()}
    for family, pts in points.items():
        assert len(pts) == len(dims), f"{family}: {len(pts)} vertices for {len(dims)} dimensions"
        xs = [x for x, _ in pts]
        assert xs == sorted(xs) and len(set(xs)) == len(xs), f"{family}: x not increasing: {xs}"
    # Equal steps of log10 on the x axis: 1 -> 2 and 64 -> 128 are as wide.
    fx = [x for x, _ in points["fast"]]
    assert abs((fx[1] - fx[0]) - (fx[5] - fx[3])) < 0.2, f"x not logarithmic: {fx}"
    for (_, yf), (_, ys) in zip(points["fast"], points["slow"]):
        assert ys < yf, "the slower family must lie above"
    gaps = {round(yf - ys, 1) for (_, yf), (_, ys) in zip(points["fast"], points["slow"])}
    assert len(gaps) == 1, f"ten times the cost is not one constant height: {gaps}"
    print("sweep plot as expected")


if __name__ == "__main__":
    main(sys.argv[1])
