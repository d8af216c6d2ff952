#!/bin/sh
# A build tree's loader works when the paths hold quote characters.
# Usage: quoted_paths.sh SCILAB_CLI SOURCE_DIR BUILD_DIR
# Writes a build loader with the build's own loader writer into a folder
# whose name holds ' and ", beside links to this build's libraries and to
# the toolbox source (through a link whose name holds quotes too), then
# loads it in a fresh scilab-cli and draws points.
set -eu
scilab=$1
source=$2
build=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
tree="$scratch/it's a \"build\""
mkdir -p "$tree/host/scilab6" "$tree/scilab"
ln -s "$build/libptseq.so" "$tree/libptseq.so"
ln -s "$build/host/scilab6/libptseqscilab6.so" "$tree/host/scilab6/libptseqscilab6.so"
ln -s "$build/scilab/functions.sce" "$tree/scilab/functions.sce"
ln -s "$source" "$scratch/source's \"tree\""
cmake -DPTSEQ_LOADER="$tree/scilab/loader.sce" -DPTSEQ_SOURCE_DIR="$scratch/source's \"tree\"" \
  -P "$source/host/scilab6/loader.cmake"
cd "$scratch"
loader=$(printf '%s' "$tree/scilab/loader.sce" | sed -e "s/'/''/g" -e 's/"/""/g')
out=$(LC_ALL=C "$scilab" -nb -quit -e "exec(\"$loader\", -1); x = ptseq_points(\"halton\", 3, 2); mprintf(\"points %s\\n\", sci2exp(x)); exit(0);" 2>&1 </dev/null) || true
printf '%s\n' "$out"
printf '%s\n' "$out" | grep -q 'points \[0,0;0.5,0.3333333;0.25,0.6666667\]'
