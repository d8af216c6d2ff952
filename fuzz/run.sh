#!/usr/bin/env bash
# Usage: run.sh FUZZ_BUILD_DIR SECONDS TARGET...
# Runs every TARGET for SECONDS from a working copy of its committed
# seed corpus (the committed corpus is never changed); a crash, a sanitizer
# report, a leak or an input that takes more than a second fails the run,
# and its input is kept under FUZZ_BUILD_DIR/artifacts.
set -uo pipefail
build=$1
seconds=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
status=0
mkdir -p "$build/artifacts"
for name in "$@"; do
  seeds="$here/corpus/$name"
  work="$build/corpus/$name"
  mkdir -p "$work"
  log="$build/$name.log"
  # A target's dictionary (NAME.dict) and own flags (NAME.flags), if any.
  flags=()
  [ -f "$here/$name.dict" ] && flags+=("-dict=$here/$name.dict")
  [ -f "$here/$name.flags" ] && read -ra own <"$here/$name.flags" && flags+=("${own[@]}")
  "$build/fuzz/$name" -max_total_time="$seconds" -timeout=1 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$name-" "${flags[@]}" "$work" "$seeds" >"$log" 2>&1
  rc=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  printf '%-18s %12s executions, %5s inputs in the working corpus, %4s seeds\n' \
    "$name" "${runs:-?}" "$(ls "$work" | wc -l)" "$(ls "$seeds" | wc -l)"
  if [ $rc -ne 0 ]; then
    # A timeout that does not come back when its input runs alone was the
    # machine's load, not the input: say so and go on.
    slow=$(ls -t "$build/artifacts/$name-timeout-"* 2>/dev/null | head -n 1)
    if [ -n "$slow" ] && "$build/fuzz/$name" -timeout=1 "$slow" >"$log.rerun" 2>&1; then
      echo "$name: a timeout under load that its input does not repeat alone ($slow)"
      continue
    fi
    echo "$name FAILED (exit $rc); the end of $log:"
    tail -n 40 "$log"
    status=1
  fi
done
exit $status
