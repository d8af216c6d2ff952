#!/usr/bin/env bash
# Usage: check_ratio_table.sh PYTHON SCRIPT
# The ratio table of a fixture with known rates: ratios are our rate over the
# peer's, the bulk draw is "ours" where measured, other variants of ours are
# shown without ratios, aggregates, Google Benchmark's name suffixes and
# benchmarks without a coords counter are left out.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=$("$1" "$2" "$here/two_runs.json")
expect() {
  grep -qxF -- "$1" <<<"$out" || { printf 'missing row: %s\nin:\n%s\n' "$1" "$out"; exit 1; }
}
expect "| sobol | seq | 40 | 4000.0 | 1000.0 | 2000.0 | 500.0 | 8.00 | 4.00 |"
expect "| halton | far | 10 | - | 300.0 | - | 100.0 | 3.00 | - |"
rows=$(grep -c '^| [a-z]' <<<"$out")
[ "$rows" -eq 3 ] || { printf 'expected the header and 2 rows, got %s:\n%s\n' "$rows" "$out"; exit 1; }
echo "ratio table as expected"
