#!/usr/bin/env bash
# Installs what is missing, builds QPZ with its tests and runs every test through ctest; then
# the same suite in a sanitizer build and a short run of every fuzz target. Each stage is a
# command of its own that can be run alone; each prints its time when it ends.
#
# The package test (ctest label "package") spends its time fetching and installing Debian
# packages into a chroot, not computing: it runs beside the later stages, and its output
# follows when it ends.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
started=$SECONDS

stage() {
  local name=$1 start=$SECONDS
  shift
  "$@"
  echo "$name: $((SECONDS - start)) s"
}

package_test() {
  local start=$SECONDS status=0
  (cd "$root/build" && ctest --output-on-failure -L package) || status=$?
  echo "package test: $((SECONDS - start)) s"
  return "$status"
}

stage "install" "$root/scripts/install-deps.sh"
stage "build" "$root/scripts/build.sh"
package_log=$root/build/package-test.log
package_test >"$package_log" 2>&1 &
package_pid=$!
# Also when a later stage fails, the package test ends by itself: it unmounts what it mounted
# in its chroot.
trap 'wait "$package_pid" 2>/dev/null || true' EXIT
stage "tests" bash -c "cd '$root/build' && ctest --output-on-failure -j2 -LE package"
stage "sanitizer tests" "$root/scripts/sanitizer-tests.sh"
stage "fuzz" "$root/fuzz/run" 30
package_status=0
wait "$package_pid" || package_status=$?
cat "$package_log"
echo "total: $((SECONDS - started)) s"
exit "$package_status"
