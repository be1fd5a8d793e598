#!/usr/bin/env bash
# Installs what is missing, builds QPZ with its tests and runs every test through ctest; then
# the same suite in a sanitizer build and a short run of every fuzz target. Each stage is a
# command of its own that can be run alone; each prints its time when it ends.
#
# On two cores the machine is kept busy by running what mostly waits beside what computes: the
# packages only the tests need are installed while the program builds, the suite (which spends
# most of its time waiting for players, sockets and timers) runs while the sanitizer build
# compiles, and the package test (which fetches and installs Debian packages into a chroot) runs
# beside all of it. Output of a stage run beside another follows when it ends.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
started=$SECONDS
logs=$root/build/stage-logs

stage() {
  local name=$1 start=$SECONDS
  shift
  "$@"
  echo "$name: $((SECONDS - start)) s"
}

# Runs a stage in the background with its output in a log; `joined NAME` waits for it, prints
# the log and fails when the stage failed.
declare -A beside_pids
beside() {
  local name=$1
  shift
  mkdir -p "$logs"
  (
    start=$SECONDS status=0
    "$@" || status=$?
    echo "$name: $((SECONDS - start)) s"
    exit "$status"
  ) >"$logs/$name.log" 2>&1 &
  beside_pids[$name]=$!
}
joined() {
  local name=$1 status=0
  wait "${beside_pids[$name]}" || status=$?
  unset "beside_pids[$name]"
  cat "$logs/$name.log"
  return "$status"
}
# When a stage fails, the ones beside it still end by themselves (the package test unmounts what
# it mounted in its chroot), and their output follows.
trap 'for name in "${!beside_pids[@]}"; do joined "$name" || true; done' EXIT

stage "install" "$root/scripts/install-deps.sh" build
mkdir -p "$root/build"
beside "install (test packages)" "$root/scripts/install-deps.sh"
stage "build" "$root/scripts/build.sh"
joined "install (test packages)"
stage "programs" "$root/scripts/check-test-programs.sh"
beside "package test" bash -c "cd '$root/build' && ctest --output-on-failure -L package"
beside "tests" bash -c "cd '$root/build' && '$root/tests/hold-default-ports' ctest --output-on-failure -j2 -LE package"
stage "sanitizer build" "$root/scripts/sanitizer-build.sh"
joined "tests"
# The sanitizer suite has the cores to itself: its timing checks on instrumented code do not
# hold beside fuzzers that keep both cores busy.
stage "sanitizer tests" "$root/scripts/sanitizer-tests.sh" --no-build
stage "fuzz" "$root/fuzz/run" 30
joined "package test"
echo "total: $((SECONDS - started)) s"
