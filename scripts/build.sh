#!/usr/bin/env bash
# Configures and builds QPZ in build/ (the program and its plug-ins end up in build/bin), with
# its tests; the benchmarks are built by bench/run.
# clang with the precompiled header builds the tree in about a third of the time GCC takes
# (see cmake/QpzPrecompiledHeaders.cmake); GCC still builds it wherever no compiler is named,
# as bench/run does, with the same warnings switched on.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQPZ_BUILD_BENCH=OFF \
  -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -gline-tables-only -DNDEBUG" >/dev/null
cmake --build "$root/build" -j"$(nproc)"
