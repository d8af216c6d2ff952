#!/bin/sh
# The installed toolbox loads from any current directory.
# Usage: check_scilab_install.sh SCILAB_CLI BUILD_DIR
# Installs the build into a scratch prefix (whose name holds a quote), then
# in a fresh scilab-cli started in another directory runs the installed
# loader, draws points from a generator object and checks them against the
# process-wide generator of the same parameters; then etc/ptseq.quit removes
# the user-level functions. Then the installed tests pass against the
# install, through the installed run_tests.sce and through test_run.
set -eu
scilab=$1
build=$2
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix="$scratch/pre'fix"
cmake --install "$build" --prefix "$prefix" >/dev/null
loader="$prefix/share/ptseq/scilab/loader.sce"
test -f "$loader"
mkdir "$scratch/elsewhere"
cd "$scratch/elsewhere"
quoted=$(printf '%s' "$loader" | sed -e "s/'/''/g" -e 's/"/""/g')
out=$(LC_ALL=C "$scilab" -nb -quit -e "exec(\"$quoted\", -1);
g = ptseq_new(\"niederreiter\", 3, \"base\", 7); x = ptseq_next(g, 5);
_ptseq_niedfstart(3, 7, 0, TMPDIR + \"/a.txt\", TMPDIR + \"/p.txt\", 1); y = _ptseq_niedfnext(5, 0);
ok = and(size(x) == [5 3]) & max(abs(x - y)) <= 4 * %eps;
ok = ok & and(ptseq_points(\"sobol\", 3, 2) == [0 0; 0.5 0.5; 0.75 0.25]);
exec(\"$(dirname "$quoted")/etc/ptseq.quit\", -1); ok = ok & ~exists(\"ptseq_new\") & ~exists(\"%ptseq_p\");
if ok then mprintf(\"installed toolbox draws points\n\"); end; exit(0);" 2>&1 </dev/null) || true
printf '%s\n' "$out"
printf '%s\n' "$out" | grep -q "installed toolbox draws points"
"$here/run_scilab_test.sh" "$scilab" "$loader" "$prefix/share/ptseq/scilab/tests/run_tests.sce"
# test_run puts the toolbox path into a Scilab literal unquoted: an install
# under a plain path.
plain="$scratch/plain"
cmake --install "$build" --prefix "$plain" >/dev/null
"$here/run_test_run.sh" "$scilab" "$plain/share/ptseq/scilab"
