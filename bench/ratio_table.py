#!/usr/bin/env python3
"""Prints the table of speed ratios peer/ours from Google Benchmark JSON files.

Usage: ratio_table.py [--side-by-side] FILE_OR_DIR...

Benchmarks are named <family>/<impl>/<what>/<dims> (anything after the fourth
part, such as Google Benchmark's /real_time, is ignored) and carry a counter
"coords", coordinates per second. For every family, kind of work and
dimension the table shows each implementation's speed and the ratio
peer/ours = time of the peer / time of ours = our rate / the peer's rate, so
that a ratio above 1 means that we are faster. "Ours" is the object's bulk
draw (impl ptseq) where it was measured, else the process-wide per-point draw
(ptseq_module); the last column compares those two with each other. Other
variants of ours (ptseq_scrambled, ...) are shown beside them, without ratios.

The side-by-side benchmarks (bench/side_by_side_bench.cpp), named
side/<family>/<impl>/<buffer>/<first>/<dims>[/t<threads>] with a counter
ns_per_coord, and their floors side/floor/<store|memset>/<buffer>/-/-, get
tables of their own after that one (with --side-by-side, alone): per family,
dimension and first index, for each buffer, our nanoseconds per coordinate,
the best peer (the fastest) with its ratio peer/ours, and ours over the store
loop's time in the same buffer; then the floors, and the rows of threads
filling one array.
"""

import json
import os
import statistics
import sys

OURS = ("ptseq", "ptseq_module")
PEERS = ("gsl", "boost", "boost32")
FAMILY_ORDER = ("sobol", "halton", "revhalton", "faure")
WHAT_ORDER = ("seq", "far", "start", "jump")
SIDE_FAMILY_ORDER = ("sobol30", "sobol62", "halton", "revhalton", "faure")
SIDE_BUFFERS = ("32K", "256K", "320M")
# Google Benchmark's suffixes of a name: /real_time, /min_time:0.100, ...
NAME_SUFFIXES = ("real_time", "process_time", "manual_time")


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


def name_parts(bench):
    """The parts of a benchmark's name without Google Benchmark's suffixes."""
    parts = bench.get("run_name", bench["name"]).split("/")
    return [p for p in parts if ":" not in p and p not in NAME_SUFFIXES]


def read_side(paths):
    """The side-by-side medians: (draws, floors, the first context).

    draws: (family, dims, first, buffer, threads) -> impl -> ns per coordinate;
    floors: (store or memset, buffer, threads) -> ns per coordinate. threads
    is 0 for a benchmark on its own thread, else the t<threads> of the name.
    """
    draws, floors, context = {}, {}, None
    for path in paths:
        with open(path, encoding="utf-8") as f:
            text = f.read()
        if not text.strip():
            continue
        data = json.loads(text)
        for bench in data.get("benchmarks", []):
            if bench.get("run_type") == "aggregate" or bench.get("error_occurred"):
                continue
            parts = name_parts(bench)
            if len(parts) not in (6, 7) or parts[0] != "side" or "ns_per_coord" not in bench:
                continue
            threads = 0
            if len(parts) == 7:
                if not (parts[6].startswith("t") and parts[6][1:].isdigit()):
                    continue
                threads = int(parts[6][1:])
            context = context or data.get("context", {})
            family, impl, buffer, first, dims = parts[1:6]
            value = float(bench["ns_per_coord"])
            if family == "floor":
                floors.setdefault((impl, buffer, threads), []).append(value)
            else:
                draws.setdefault((family, dims, first, buffer, threads), {}).setdefault(impl, []).append(value)
    draws = {k: {i: statistics.median(v) for i, v in impls.items()} for k, impls in draws.items()}
    floors = {k: statistics.median(v) for k, v in floors.items()}
    return draws, floors, context or {}


def side_row_key(row):
    family, dims, first = row
    if family in SIDE_FAMILY_ORDER:
        family_rank = SIDE_FAMILY_ORDER.index(family)
    elif family.startswith("niederreiter_b") and family[len("niederreiter_b"):].isdigit():
        family_rank = len(SIDE_FAMILY_ORDER) + int(family[len("niederreiter_b"):]) / 100
    else:
        family_rank = len(SIDE_FAMILY_ORDER) + 1
    first_rank = 0 if first == "0" else 1
    return (family_rank, family, first_rank, first, int(dims) if dims.isdigit() else 0, dims)


def buffer_key(buffer):
    return (SIDE_BUFFERS.index(buffer) if buffer in SIDE_BUFFERS else len(SIDE_BUFFERS), buffer)


def best_peer(impls):
    """The fastest implementation but ours, as (name, ns), or None."""
    peers = [(ns, impl) for impl, ns in impls.items() if impl != "ptseq"]
    if not peers:
        return None
    ns, impl = min(peers)
    return impl, ns


def side_table(draws, floors):
    """Per family, dims and first index, for each buffer: our ns, the best peer/ours, ours/store."""
    single = {k: v for k, v in draws.items() if k[4] == 0}
    buffers = sorted({k[3] for k in single}, key=buffer_key)
    header = ["family", "dims", "from"]
    for b in buffers:
        header += [f"{b} ours ns", f"{b} best peer/ours", f"{b} ours/store"]
    lines = ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
    for row in sorted({k[:3] for k in single}, key=side_row_key):
        cells = list(row)
        for b in buffers:
            impls = single.get(row + (b, 0), {})
            ours = impls.get("ptseq")
            best = best_peer(impls)
            store = floors.get(("store", b, 0))
            cells.append(cell(ours, 2))
            cells.append(f"{best[0]} {best[1] / ours:.2f}" if best and ours else "-")
            cells.append(cell(ours / store if ours and store else None, 2))
        lines.append("| " + " | ".join(cells) + " |")
    return "\n".join(lines)


def floor_table(floors):
    buffers = sorted({k[1] for k in floors if k[2] == 0}, key=buffer_key)
    lines = ["| buffer | store ns | memset ns |", "|---|---|---|"]
    for b in buffers:
        lines.append(f"| {b} | {cell(floors.get(('store', b, 0)), 2)} | {cell(floors.get(('memset', b, 0)), 2)} |")
    return "\n".join(lines)


def thread_table(draws, floors):
    """Ours filling one array on 1, 2, ... threads, against the store loop on as many."""
    rows = sorted({k[:4] for k in draws if k[4]}, key=lambda r: side_row_key(r[:3]))
    counts = sorted({k[4] for k in draws if k[4]})
    header = ["family", "dims", "from", "buffer", "threads", "ours ns", "store ns", "ours/store", "speed-up"]
    lines = ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
    for row in rows:
        one = draws.get(row + (1,), {}).get("ptseq")
        for t in counts:
            ours = draws.get(row + (t,), {}).get("ptseq")
            if ours is None:
                continue
            store = floors.get(("store", row[3], t))
            cells = list(row) + [str(t), cell(ours, 2), cell(store, 2)]
            cells += [cell(ours / store if store else None, 2), cell(one / ours if one else None, 2)]
            lines.append("| " + " | ".join(cells) + " |")
    return "\n".join(lines)


def side_heading(context):
    machine = f"{context.get('host_name', '?')}, {context.get('num_cpus', '?')} CPUs at {context.get('mhz_per_cpu', '?')} MHz"
    for key, what in (("ptseq_build", "build"), ("ptseq_compiler", "compiler")):
        if context.get(key):
            machine += f", {what} {context[key]}"
    return (
        "Side by side, ns per coordinate on the wall clock (best peer/ours above 1: ours is faster; "
        f"ours/store: our time over the store loop's in the same buffer), {context.get('date', '')}, {machine}"
    )


def print_side(draws, floors, context):
    print(side_heading(context))
    print()
    print(side_table(draws, floors))
    print()
    print("Floors in the same run: a loop storing i / 2^32 as doubles, and memset, ns per coordinate (8 bytes)")
    print()
    print(floor_table(floors))
    if any(k[4] for k in draws):
        print()
        print("Threads filling one array, each with its own generator seeked to its slice")
        print()
        print(thread_table(draws, floors))


def main(arguments):
    side_only = bool(arguments) and arguments[0] == "--side-by-side"
    if side_only:
        arguments = arguments[1:]
    if not arguments:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    paths = list(json_files(arguments))
    draws, floors, side_context = read_side(paths)
    rates, context = ({}, {}) if side_only else read_rates(paths)
    if not rates and not draws:
        print("no benchmark with a coords or ns_per_coord counter in", " ".join(arguments), "- no table", file=sys.stderr)
        return 0
    if rates:
        machine = f"{context.get('host_name', '?')}, {context.get('num_cpus', '?')} CPUs at {context.get('mhz_per_cpu', '?')} MHz"
        print(f"Ratios peer/ours (above 1: ours is faster), {context.get('date', '')}, {machine}")
        print()
        print(table(rates))
    if draws:
        if rates:
            print()
        print_side(draws, floors, side_context)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
