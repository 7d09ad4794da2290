#!/usr/bin/env bash
# The web interfaces' checks, for the studio (ui/) and the installer wizard
# (setup/ui/): formatting, lint (no warnings), types, unit tests. Prints
# "N passed, N failed" at the end: the unit tests plus one for each of the
# other checks.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

passed=0
failed=0
check() {
  local name=$1
  shift
  echo "== $name"
  if "$@"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED: $name"
  fi
}

# Runs vitest and adds its own counts of passed and failed tests.
count_vitest() {
  echo "== $1vitest"
  local log status line tests_passed tests_failed
  log=$(mktemp)
  npx --no-install vitest run 2>&1 | tee "$log"
  status=${PIPESTATUS[0]}
  line=$(sed -E 's/\x1b\[[0-9;]*m//g' "$log" | grep -E '^ +Tests ' | tail -1)
  rm -f "$log"
  tests_passed=$(sed -nE 's/.* ([0-9]+) passed.*/\1/p' <<<"$line")
  tests_failed=$(sed -nE 's/.* ([0-9]+) failed.*/\1/p' <<<"$line")
  tests_passed=${tests_passed:-0}
  tests_failed=${tests_failed:-0}
  # A run that failed without counting a test (a broken set-up) still fails.
  if [ "$status" -ne 0 ] && [ "$tests_failed" -eq 0 ]; then tests_failed=1; fi
  passed=$((passed + tests_passed))
  failed=$((failed + tests_failed))
}

# All checks of one interface project; the label prefixes the check names.
check_project() {
  local folder=$1 label=$2
  cd "$root/$folder" || { failed=$((failed + 1)); return; }
  if [ ! -d node_modules ] || [ package-lock.json -nt node_modules ]; then
    if npm ci --no-audit --no-fund; then
      touch node_modules
    else
      failed=$((failed + 1))
      echo "FAILED: npm ci in $folder"
      return
    fi
  fi
  check "${label}prettier" npx --no-install prettier --check .
  check "${label}eslint" npx --no-install eslint --max-warnings 0 .
  check "${label}tsc" npx --no-install tsc --noEmit
  count_vitest "$label"
}

check_project ui ""
check_project setup/ui "setup/ui "

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
