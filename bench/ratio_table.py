#!/usr/bin/env python3
"""Prints the table of speed ratios peer/ours from Google Benchmark JSON files.

Usage: ratio_table.py FILE_OR_DIR...

Benchmarks are named <family>/<impl>/<what>/<dims> (anything after the fourth
part, such as Google Benchmark's /real_time, is ignored) and carry a counter
"coords", coordinates per second. For every family, kind of work and
dimension the table shows each implementation's speed and the ratio
peer/ours = time of the peer / time of ours = our rate / the peer's rate, so
that a ratio above 1 means that we are faster. "Ours" is the object's bulk
draw (impl ptseq) where it was measured, else the process-wide per-point draw
(ptseq_module); the last column compares those two with each other. Other
variants of ours (ptseq_scrambled, ...) are shown beside them, without ratios.
"""

import json
import os
import statistics
import sys

OURS = ("ptseq", "ptseq_module")
PEERS = ("gsl", "boost", "boost32")
FAMILY_ORDER = ("sobol", "halton", "revhalton", "faure")
WHAT_ORDER = ("seq", "far", "start", "jump")


def json_files(arguments):
    for argument in arguments:
        if os.path.isdir(argument):
            for name in sorted(os.listdir(argument)):
                if name.endswith(".json"):
                    yield os.path.join(argument, name)
        else:
            yield argument


def read_rates(paths):
    """(family, what, dims) -> impl -> median coords/s, and the first context."""
    samples = {}
    context = None
    for path in paths:
        with open(path, encoding="utf-8") as f:
            text = f.read()
        if not text.strip():
            continue  # a program whose benchmarks were all filtered out writes nothing
        data = json.loads(text)
        context = context or data.get("context", {})
        for bench in data.get("benchmarks", []):
            if bench.get("run_type") == "aggregate" or bench.get("error_occurred"):
                continue
            if "coords" not in bench:
                continue
            parts = bench.get("run_name", bench["name"]).split("/")
            if len(parts) < 4:
                continue
            family, impl, what, dims = parts[:4]
            samples.setdefault((family, what, dims), {}).setdefault(impl, []).append(float(bench["coords"]))
    rates = {key: {impl: statistics.median(v) for impl, v in impls.items()} for key, impls in samples.items()}
    return rates, context or {}


def sort_key(key):
    family, what, dims = key
    if family in FAMILY_ORDER:
        family_rank = FAMILY_ORDER.index(family)
    elif family.startswith("niederreiter_b") and family[len("niederreiter_b"):].isdigit():
        family_rank = len(FAMILY_ORDER) + int(family[len("niederreiter_b"):]) / 100
    else:
        family_rank = len(FAMILY_ORDER) + 1
    what_rank = WHAT_ORDER.index(what) if what in WHAT_ORDER else len(WHAT_ORDER)
    dims_rank = int(dims) if dims.isdigit() else 0
    return (family_rank, family, what_rank, what, dims_rank, dims)


def cell(value, digits):
    return "-" if value is None else f"{value:.{digits}f}"


def table(rates):
    seen = {i for r in rates.values() for i in r}
    # Other variants of ours (ptseq_scrambled, ...) are shown beside, without ratios.
    variants = sorted(i for i in seen if i.startswith("ptseq_") and i not in OURS)
    impls = [i for i in OURS if i in seen] + variants + [p for p in PEERS if p in seen]
    peers = [p for p in PEERS if p in impls]
    header = ["family", "what", "dims"] + [f"{i} Mcoord/s" for i in impls]
    header += [f"{p}/ours" for p in peers] + ["module/bulk"]
    lines = ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
    for key in sorted(rates, key=sort_key):
        r = rates[key]
        ours = r.get("ptseq", r.get("ptseq_module"))
        row = list(key) + [cell(r[i] / 1e6 if i in r else None, 1) for i in impls]
        row += [cell(ours / r[p] if ours and r.get(p) else None, 2) for p in peers]
        both = "ptseq" in r and "ptseq_module" in r
        row.append(cell(r["ptseq"] / r["ptseq_module"] if both else None, 2))
        lines.append("| " + " | ".join(row) + " |")
    return "\n".join(lines)


def main(arguments):
    if not arguments:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    rates, context = read_rates(json_files(arguments))
    if not rates:
        print("no benchmark with a coords counter in", " ".join(arguments), "- no table", file=sys.stderr)
        return 0
    machine = f"{context.get('host_name', '?')}, {context.get('num_cpus', '?')} CPUs at {context.get('mhz_per_cpu', '?')} MHz"
    print(f"Ratios peer/ours (above 1: ours is faster), {context.get('date', '')}, {machine}")
    print()
    print(table(rates))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
