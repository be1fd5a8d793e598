#!/usr/bin/env bash
# The systemd user unit names the program where the installation puts it: installed alone (its
# own install component) under a prefix of the test's, it starts that prefix's bin/qpz.
#
# Usage: unit-prefix-test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" --component qpz_user_unit >/dev/null
unit=$prefix/lib/systemd/user/qpz.service
[ -f "$unit" ] || { echo "FAIL: no $unit"; exit 1; }
exec_start=$(grep '^ExecStart=' "$unit")
if [ "$exec_start" != "ExecStart=$prefix/bin/qpz --headless" ]; then
  echo "FAIL: the unit under $prefix says $exec_start"
  exit 1
fi
