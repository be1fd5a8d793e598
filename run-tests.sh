#!/usr/bin/env bash
# Installs what is missing, builds QPZ with its tests and runs every test through ctest; then
# the same suite in a sanitizer build and a short run of every fuzz target. Each later stage
# is a script of its own that can be run alone.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
(cd "$root/build" && ctest --output-on-failure -j2)
"$root/scripts/sanitizer-tests.sh"
"$root/fuzz/run" 30
