#!/usr/bin/env bash
# Usage: check_side_table.sh PYTHON SCRIPT
# The side-by-side tables of a fixture with known times: per buffer our
# median time, the fastest peer with its time over ours, ours over the store
# loop of the same buffer; the floors; the thread rows with their store loop
# and the speed-up over one thread. Aggregates, failed runs, benchmarks
# without the counter and Google Benchmark's name suffixes are left out, and
# the side-by-side benchmarks stay out of the table of rates.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
fail() { printf '%s\nin:\n%s\n' "$1" "$2"; exit 1; }
expect() {
  grep -qxF -- "$1" <<<"$2" || fail "missing row: $1" "$2"
}
side=$("$1" "$2" --side-by-side "$here/side_by_side.json")
rows=(
  "| family | dims | from | 32K ours ns | 32K best peer/ours | 32K ours/store | 320M ours ns | 320M best peer/ours | 320M ours/store |"
  "| sobol30 | 40 | 0 | 0.25 | boost32 3.00 | 0.50 | 2.00 | gsl 3.00 | 2.00 |"
  "| halton | 10 | 2^40 | 1.50 | - | 3.00 | - | - | - |"
  "| buffer | store ns | memset ns |"
  "| 32K | 0.50 | 0.10 |"
  "| 320M | 1.00 | - |"
  "| family | dims | from | buffer | threads | ours ns | store ns | ours/store | speed-up |"
  "| sobol30 | 40 | 0 | 320M | 1 | 2.00 | 1.00 | 2.00 | 1.00 |"
  "| sobol30 | 40 | 0 | 320M | 2 | 1.00 | 0.50 | 2.00 | 2.00 |"
)
for row in "${rows[@]}"; do expect "$row" "$side"; done
# sobol30 before halton, as the families are listed.
order=$(grep -E '^\| (sobol30|halton) \| [0-9]+ \| (0|2\^40) \| [0-9.]+ \| [a-z-]' <<<"$side" | cut -d' ' -f2 | tr '\n' ' ')
[ "$order" = "sobol30 halton " ] || fail "rows in the wrong order: $order" "$side"
lines=$(grep -c '^| ' <<<"$side")
[ "$lines" -eq "${#rows[@]}" ] || fail "expected ${#rows[@]} rows, got $lines" "$side"
# Without the option, both kinds of benchmark: each in its own table.
both=$("$1" "$2" "$here/two_runs.json" "$here/side_by_side.json")
expect "| sobol | seq | 40 | 4000.0 | 1000.0 | 2000.0 | 500.0 | 8.00 | 4.00 |" "$both"
expect "| sobol30 | 40 | 0 | 0.25 | boost32 3.00 | 0.50 | 2.00 | gsl 3.00 | 2.00 |" "$both"
if grep -q '^| side ' <<<"$both"; then fail "a side-by-side benchmark in the table of rates" "$both"; fi
echo "side-by-side tables as expected"
