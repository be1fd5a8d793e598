#!/usr/bin/env bash
# Builds QPZ with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/
# (scripts/sanitizer-build.sh) and runs the whole ctest suite there. Any sanitizer report aborts
# the process that made it, so the test fails and with it this script. Extra arguments go to
# ctest (e.g. -R test_net).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-asan"

# Tests left out of this run, each with its reason:
# - package_debian12 installs the Debian package (a normal release build) into a chroot; it
#   tests packaging, not our code, and the sanitizer runtime is not part of the package.
# - test_web_access: its flood of 356 idle connections, run on instrumented code, once left
#   the web remote turning loopback clients away as "too many connections" for longer than the
#   test waits (seen once here, and once in a normal run on a heavily loaded machine); the
#   normal suite keeps running it until the cause in the connection count is found.
excluded=(package_debian12 test_web_access)

if [ "${1:-}" = --no-build ]; then
  shift
else
  "$root/scripts/sanitizer-build.sh"
fi

# halt_on_error: the first report ends the process with a failure instead of a line in a log.
# A small quarantine of freed memory: the abuse tests bound the player's peak memory, and the
# default quarantine (256 MB) would count as the player's own.
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:print_stacktrace=1:detect_leaks=1:detect_stack_use_after_return=1:quarantine_size_mb=16"
export UBSAN_OPTIONS="halt_on_error=1:abort_on_error=1:print_stacktrace=1"
# Leaks are checked; only memory that third-party libraries keep for the life of the process
# is suppressed (see the file for each entry).
export LSAN_OPTIONS="suppressions=$root/scripts/lsan-suppressions.txt:print_suppressions=0"

exclude_regex=$(printf '^%s$|' "${excluded[@]}")
cd "$build"
# The player's default ports are held, so a test that leans on one fails (see the script).
"$root/tests/hold-default-ports" ctest --output-on-failure -j"$(nproc)" -E "${exclude_regex%|}" "$@"
