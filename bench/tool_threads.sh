#!/usr/bin/env bash
# Usage: tool_threads.sh PTSEQ_EXECUTABLE
# Wall time and peak resident memory of the tool by thread count, on the
# runs where threads and memory in flight matter: cheap raw points (the
# writer bound), text (the formatting bound), 21,201 dimensions, and points
# mapped on the way out (normal quantiles, Brownian paths).
set -euo pipefail
tool=$1
runs=(
  "sobol -d 10 -n 1e7 -f raw"
  "halton -d 10 -n 2e6 -f csv"
  "sobol --table 2008 -d 21201 -n 2e4 -f raw"
  "sobol --table 2008 -d 21201 -n 2000 -f csv"
  "faure -d 21201 -n 2000 --scramble 7 -f raw"
  "sobol -d 10 -n 1e7 --normal -f raw"
  "sobol -n 1e6 --scramble 1 --brownian 64 --construction pca -f raw"
)
printf '%-48s %8s %9s %10s\n' run threads seconds "peak MB"
for args in "${runs[@]}"; do
  for threads in 1 0 256; do
    # shellcheck disable=SC2086
    out=$( { /usr/bin/time -f '%e %M' "$tool" $args --threads $threads -o /dev/null; } 2>&1 | tail -n 1)
    read -r seconds kb <<<"$out"
    printf '%-48s %8s %9s %10d\n' "$args" "$threads" "$seconds" $((kb / 1024))
  done
done
