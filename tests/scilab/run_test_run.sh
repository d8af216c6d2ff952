#!/bin/sh
# Scilab's own test_run on a toolbox directory: every tests/unit_tests/*.tst
# in its own scilab session after the toolbox's loader.sce, with the error
# output checked. Passes when test_run reports no failed and no skipped test.
# Usage: run_test_run.sh SCILAB_CLI TOOLBOX_DIR [BUILD_DIR]
# BUILD_DIR, when given, is the build a source toolbox loads (PTSEQ_BUILD_DIR).
scilab=$1
toolbox=$2
[ -n "$3" ] && PTSEQ_BUILD_DIR=$3 && export PTSEQ_BUILD_DIR
quoted=$(printf '%s' "$toolbox" | sed -e "s/'/''/g" -e 's/"/""/g')
out=$(LC_ALL=C LANG=C "$scilab" -nb -quit -e "r = test_run(\"$quoted\", [], [\"show_error\"]); exit(0);" 2>&1 </dev/null)
printf '%s\n' "$out"
printf '%s\n' "$out" | grep -Eq '^ *failed +0 ' || exit 1
printf '%s\n' "$out" | grep -Eq '^ *skipped +0$' || exit 1
printf '%s\n' "$out" | grep -Eq '^ *passed +[1-9]' || exit 1
