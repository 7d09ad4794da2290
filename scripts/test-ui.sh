#!/usr/bin/env bash
# The interface's checks: formatting, lint (no warnings), types, unit tests.
# Prints "N passed, N failed" at the end: the unit tests plus one for each
# of the other checks.
set -uo pipefail
cd "$(dirname "$0")/../ui"

if [ ! -d node_modules ] || [ package-lock.json -nt node_modules ]; then
  npm ci --no-audit --no-fund || { echo "0 passed, 1 failed"; exit 1; }
  touch node_modules
fi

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

check "prettier" npx --no-install prettier --check .
check "eslint" npx --no-install eslint --max-warnings 0 .
check "tsc" npx --no-install tsc --noEmit
echo "== vitest"
log=$(mktemp)
npx --no-install vitest run 2>&1 | tee "$log"
vitest_status=${PIPESTATUS[0]}
tests_line=$(sed -E 's/\x1b\[[0-9;]*m//g' "$log" | grep -E '^ +Tests ' | tail -1)
rm -f "$log"
tests_passed=$(sed -nE 's/.* ([0-9]+) passed.*/\1/p' <<<"$tests_line")
tests_failed=$(sed -nE 's/.* ([0-9]+) failed.*/\1/p' <<<"$tests_line")
tests_passed=${tests_passed:-0}
tests_failed=${tests_failed:-0}
if [ "$vitest_status" -ne 0 ] && [ "$tests_failed" -eq 0 ]; then tests_failed=1; fi
passed=$((passed + tests_passed))
failed=$((failed + tests_failed))

# The installer wizard (setup/ui): the same checks, added to the same counts.
if [ -d ../setup/ui ]; then
  cd ../setup/ui
  if [ ! -d node_modules ] || [ package-lock.json -nt node_modules ]; then
    if npm ci --no-audit --no-fund; then
      touch node_modules
    else
      failed=$((failed + 1))
      echo "FAILED: npm ci in setup/ui"
    fi
  fi
  check "setup/ui prettier" npx --no-install prettier --check .
  check "setup/ui eslint" npx --no-install eslint --max-warnings 0 .
  check "setup/ui tsc" npx --no-install tsc --noEmit
  echo "== setup/ui vitest"
  log=$(mktemp)
  npx --no-install vitest run 2>&1 | tee "$log"
  vitest_status=${PIPESTATUS[0]}
  tests_line=$(sed -E 's/\x1b\[[0-9;]*m//g' "$log" | grep -E '^ +Tests ' | tail -1)
  rm -f "$log"
  tests_passed=$(sed -nE 's/.* ([0-9]+) passed.*/\1/p' <<<"$tests_line")
  tests_failed=$(sed -nE 's/.* ([0-9]+) failed.*/\1/p' <<<"$tests_line")
  tests_passed=${tests_passed:-0}
  tests_failed=${tests_failed:-0}
  if [ "$vitest_status" -ne 0 ] && [ "$tests_failed" -eq 0 ]; then tests_failed=1; fi
  passed=$((passed + tests_passed))
  failed=$((failed + tests_failed))
  cd - >/dev/null
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
