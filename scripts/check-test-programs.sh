#!/usr/bin/env bash
# Fails, naming them, when programs the tests run are missing: a test that cannot start its
# program fails with a line far from the cause ("execvp: No such file or directory"), and only
# on a machine that lacks it. The programs are listed in tests/programs.txt; a program the
# test sources start by its literal name (QProcess start, execute, startDetached, setProgram,
# findExecutable, or the media helpers) must be listed there too, so the list cannot fall
# behind the tests.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
list=$root/tests/programs.txt
listed=$(grep -v '^#' "$list" | sed '/^$/d')

started=$(find "$root/tests" -name '*.cpp' -o -name '*.h' | xargs perl -0777 -ne '
  while (/\b(?:start|execute|startDetached|setProgram|findExecutable|MakeMedia)\(\s*(?:QStringLiteral\()?"([A-Za-z][\w.+-]*)"/g) {
    print "$1\n";
  }' | sort -u)
unlisted=$(comm -13 <(echo "$listed" | sort -u) <(echo "$started"))

missing=()
while read -r program; do
  command -v "$program" >/dev/null || missing+=("$program")
done <<<"$listed"

status=0
if [ -n "$unlisted" ]; then
  echo "Programs the tests start but tests/programs.txt does not list: $(echo $unlisted)" >&2
  status=1
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Programs the tests run that are not installed: ${missing[*]}" \
    "(scripts/install-deps.sh installs them)" >&2
  status=1
fi
exit "$status"
