#!/usr/bin/env bash
# Usage: scripts/sanitizer-build.sh [TARGET...]
# Builds QPZ with clang, AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/: the
# whole tree with its tests (no targets named) or the targets named. The same build carries
# the fuzz targets (fuzz/run), as their engine libraries need exactly these sanitizers, so the
# sources are compiled once for both.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-asan"
# -O1 and line tables only: what the sanitizers' reports need, at a fraction of the compile time.
flags="-O1 -gline-tables-only -DNDEBUG"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$flags" \
    -DQPZ_ASAN=ON -DQPZ_UBSAN=ON -DQPZ_FUZZ=ON \
    -DQPZ_BUILD_BENCH=OFF >/dev/null
fi
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build "$build" -j"$(nproc)" "${targets[@]}"
