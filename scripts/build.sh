#!/usr/bin/env bash
# Configures and builds QPZ in build/ (the program and its plug-ins end up in build/bin), with
# its tests; the benchmarks are built by bench/run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/compiler-cache.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQPZ_BUILD_BENCH=OFF \
  "${cache_flags[@]}" >/dev/null
cmake --build "$root/build" -j"$(nproc)"
