#!/bin/sh
# Runs one Scilab test script in a fresh scilab-cli session.
# Usage: run_scilab_test.sh SCILAB_CLI LOADER RUNNER [TEST_SCRIPT]
# Without TEST_SCRIPT the runner runs every test in the one session.
# Passes when Scilab exits with status 0 after reporting that every check
# passed; a crash, an error that escapes the runner or a failed check fails.
scilab=$1
loader=$2
runner=$3
test=$4
# Paths go into Scilab string literals, where both quote characters double.
quote() { printf '%s' "$1" | sed -e "s/'/''/g" -e 's/"/""/g'; }
loader=$(quote "$loader")
runner=$(quote "$runner")
tests=""
[ -n "$test" ] && tests="ptseq_tests = \"$(quote "$test")\"; "
out=$(LC_ALL=C LANG=C "$scilab" -nb -quit \
  -e "ptseq_loader = \"$loader\"; ${tests}exec(\"$runner\", -1);" 2>&1 </dev/null)
status=$?
printf '%s\n' "$out"
if [ "$status" -ne 0 ]; then
  echo "scilab-cli exited with status $status"
  exit 1
fi
printf '%s\n' "$out" | grep -q "ptseq Scilab tests: all checks passed" || exit 1
