#!/usr/bin/env python3
"""Draws the dimension sweep (bench/sweep_bench.cpp) as an SVG.

Usage: sweep_plot.py SWEEP.json OUT.svg

Benchmarks named sweep/<family>/<dims> with a counter ns_per_coord give one
line per family: nanoseconds per coordinate against the dimension, both on
logarithmic axes (the dimensions run from 1 to 21201, the costs over two
orders of magnitude). Plain SVG text, no plotting library.
"""

import json
import math
import statistics
import sys
from xml.sax.saxutils import escape

COLOURS = ("#1f77b4", "#ff7f0e", "#2ca02c", "#d62728", "#9467bd",
           "#8c564b", "#e377c2", "#7f7f7f", "#bcbd22", "#17becf")
WIDTH, HEIGHT = 960, 560
LEFT, RIGHT, TOP, BOTTOM = 70, 200, 50, 60
SUFFIXES = ("real_time", "process_time", "manual_time")


def read_sweep(path):
    """family -> sorted [(dims, median ns per coordinate)], families in first-seen order, and the context."""
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    samples = {}
    for bench in data.get("benchmarks", []):
        if bench.get("run_type") == "aggregate" or bench.get("error_occurred") or "ns_per_coord" not in bench:
            continue
        parts = [p for p in bench.get("run_name", bench["name"]).split("/") if ":" not in p and p not in SUFFIXES]
        if len(parts) != 3 or parts[0] != "sweep" or not parts[2].isdigit():
            continue
        samples.setdefault(parts[1], {}).setdefault(int(parts[2]), []).append(float(bench["ns_per_coord"]))
    lines = {family: sorted((d, statistics.median(v)) for d, v in dims.items()) for family, dims in samples.items()}
    return lines, data.get("context", {})


def log_ticks(low, high):
    """1, 2, 5 times the powers of ten within [low, high]."""
    ticks = []
    for e in range(math.floor(math.log10(low)) - 1, math.ceil(math.log10(high)) + 1):
        for m in (1, 2, 5):
            t = m * 10.0**e
            if low <= t <= high:
                ticks.append(t)
    return ticks


def tick_text(t):
    return f"{t:g}" if t < 1e5 else f"{t:.0e}"


def svg(lines, context):
    if not lines:
        raise ValueError("no sweep/<family>/<dims> benchmark with an ns_per_coord counter")
    xs = [d for pts in lines.values() for d, _ in pts]
    ys = [y for pts in lines.values() for _, y in pts if y > 0]
    x0, x1 = math.log10(min(xs)), math.log10(max(xs))
    if x1 == x0:
        x1 = x0 + 1
    y_low, y_high = min(ys), max(ys)
    y0, y1 = math.floor(math.log10(y_low) * 2) / 2, math.ceil(math.log10(y_high) * 2) / 2
    if y1 == y0:
        y1 = y0 + 0.5
    pw, ph = WIDTH - LEFT - RIGHT, HEIGHT - TOP - BOTTOM

    def px(d):
        return LEFT + (math.log10(d) - x0) / (x1 - x0) * pw

    def py(y):
        return TOP + (y1 - math.log10(y)) / (y1 - y0) * ph

    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{WIDTH}" height="{HEIGHT}" '
           f'viewBox="0 0 {WIDTH} {HEIGHT}" font-family="sans-serif" font-size="12">',
           f'<rect width="{WIDTH}" height="{HEIGHT}" fill="white"/>']
    title = "ns per coordinate against the dimension, 256 KiB buffer"
    machine = ", ".join(str(v) for v in (context.get("date", "")[:10], context.get("host_name"),
                                         f"{context.get('num_cpus', '?')} CPUs",
                                         context.get("ptseq_build") and f"{context['ptseq_build']} build") if v)
    out.append(f'<text x="{LEFT}" y="22" font-size="15">{escape(title)}</text>')
    out.append(f'<text x="{LEFT}" y="40" fill="#555">{escape(machine)}</text>')
    for t in log_ticks(10**x0, 10**x1):
        x = px(t)
        out.append(f'<line x1="{x:.1f}" y1="{TOP}" x2="{x:.1f}" y2="{TOP + ph}" stroke="#ddd"/>')
        out.append(f'<text x="{x:.1f}" y="{TOP + ph + 16}" text-anchor="middle">{tick_text(t)}</text>')
    for t in log_ticks(10**y0, 10**y1):
        y = py(t)
        out.append(f'<line x1="{LEFT}" y1="{y:.1f}" x2="{LEFT + pw}" y2="{y:.1f}" stroke="#ddd"/>')
        out.append(f'<text x="{LEFT - 6}" y="{y + 4:.1f}" text-anchor="end">{tick_text(t)}</text>')
    out.append(f'<rect x="{LEFT}" y="{TOP}" width="{pw}" height="{ph}" fill="none" stroke="black"/>')
    out.append(f'<text x="{LEFT + pw / 2}" y="{HEIGHT - 18}" text-anchor="middle">dimension</text>')
    out.append(f'<text transform="translate(18 {TOP + ph / 2}) rotate(-90)" text-anchor="middle">'
               "ns per coordinate</text>")
    for i, (family, pts) in enumerate(lines.items()):
        colour = COLOURS[i % len(COLOURS)]
        path = " ".join(f"{px(d):.1f},{py(y):.1f}" for d, y in pts if y > 0)
        out.append(f'<polyline points="{path}" fill="none" stroke="{colour}" stroke-width="1.5">'
                   f"<title>{escape(family)}</title></polyline>")
        ly = TOP + 10 + 20 * i
        out.append(f'<line x1="{LEFT + pw + 15}" y1="{ly}" x2="{LEFT + pw + 40}" y2="{ly}" '
                   f'stroke="{colour}" stroke-width="2"/>')
        out.append(f'<text x="{LEFT + pw + 46}" y="{ly + 4}">{escape(family)}</text>')
    out.append("</svg>")
    return "\n".join(out) + "\n"


def main(arguments):
    if len(arguments) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    lines, context = read_sweep(arguments[0])
    try:
        text = svg(lines, context)
    except ValueError as e:
        print(f"{arguments[0]}: {e}", file=sys.stderr)
        return 1
    with open(arguments[1], "w", encoding="utf-8") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
