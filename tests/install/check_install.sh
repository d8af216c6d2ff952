#!/usr/bin/env bash
# Usage: check_install.sh BUILD_DIR
# Installs the build into a scratch prefix, then builds a small program and
# the examples (C handles, C++ classes) against it, through
# find_package(ptseq) and through pkg-config, and runs them.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix

cmake --install "$build" --prefix "$prefix" >/dev/null
libdir=$(dirname "$(find "$prefix" -name 'libptseq.so' | head -n 1)")

cmake -S "$here/consumer" -B "$scratch/cmake-build" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$scratch/cmake-build" >/dev/null
LD_LIBRARY_PATH=$libdir "$scratch/cmake-build/consumer"

export PKG_CONFIG_PATH=$libdir/pkgconfig
cc "$here/consumer/consumer.c" -o "$scratch/pc-consumer" $(pkg-config --cflags --libs ptseq)
LD_LIBRARY_PATH=$libdir "$scratch/pc-consumer"
examples=$(cd "$here/../../examples" && pwd)
cmake -S "$examples" -B "$scratch/examples-build" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$scratch/examples-build" >/dev/null
LD_LIBRARY_PATH=$libdir "$scratch/examples-build/c_handles"
LD_LIBRARY_PATH=$libdir "$scratch/examples-build/cpp_objects"
cc "$examples/c_handles.c" -o "$scratch/pc-c_handles" $(pkg-config --cflags --libs ptseq)
LD_LIBRARY_PATH=$libdir "$scratch/pc-c_handles" >/dev/null
c++ -std=c++17 "$examples/cpp_objects.cpp" -o "$scratch/pc-cpp_objects" $(pkg-config --cflags --libs ptseq)
LD_LIBRARY_PATH=$libdir "$scratch/pc-cpp_objects" >/dev/null
echo "installed package found by CMake and by pkg-config; the examples build and run"
