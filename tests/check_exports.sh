#!/usr/bin/env bash
# Usage: check_exports.sh LIBRARY LIST...
# The library's defined dynamic symbols must be exactly the names in the lists
# (one per line; lines starting with # are comments).
set -euo pipefail
lib=$1; shift
expected=$(cat "$@" | sed -e 's/#.*//' -e 's/[[:space:]]//g' | grep -v '^$' | sort -u)
actual=$(nm -D --defined-only "$lib" | awk '{print $3}' | grep -v '^$' | sort -u)
if [ "$expected" != "$actual" ]; then
  echo "exported symbols of $lib differ from the lists (< expected only, > exported only):"
  diff <(echo "$expected") <(echo "$actual") || true
  exit 1
fi
echo "$(echo "$actual" | wc -l) symbols exported by $(basename "$lib"), as listed"
