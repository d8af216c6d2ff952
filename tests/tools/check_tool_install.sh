#!/usr/bin/env bash
# Usage: check_tool_install.sh BUILD_DIR
# Installs the build into a scratch prefix and runs the installed tool from
# there, with no library path set: it must find its library by itself, and
# its man page must be installed beside it.
set -euo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix

cmake --install "$build" --prefix "$prefix" >/dev/null
tool=$prefix/bin/ptseq
man=$(find "$prefix" -path '*/man1/ptseq.1')
test -n "$man" || { echo "no man page installed" >&2; exit 1; }
env -u LD_LIBRARY_PATH "$tool" --version
expected=$'0,0\n0.5,0.5\n0.75,0.25'
got=$(env -u LD_LIBRARY_PATH "$tool" sobol -d 2 -n 3)
test "$got" = "$expected" || { echo "installed tool printed: $got" >&2; exit 1; }
echo "installed tool runs from $prefix/bin with its man page"
