#!/usr/bin/env bash
# Usage: count_instructions.sh WORKLOAD
# Runs every part of the fixed workload under callgrind and prints the
# instructions each executes (the whole process: start-up included).
set -euo pipefail
workload=$1
command -v valgrind >/dev/null || { echo "valgrind is not installed" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
printf '%-18s %15s  %s\n' part instructions checksum
for part in $("$workload" --list); do
  valgrind --tool=callgrind --callgrind-out-file="$scratch/$part.out" \
    "$workload" "$part" >"$scratch/$part.txt" 2>"$scratch/$part.log"
  count=$(sed -n 's/^summary: *//p' "$scratch/$part.out")
  printf '%-18s %15s  %s\n' "$part" "$count" "$(cut -d' ' -f3 "$scratch/$part.txt")"
done
