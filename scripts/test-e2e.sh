#!/usr/bin/env bash
# End-to-end tests against a built studio: the Playwright suite (Debian's
# Chromium against `zelvorant-studio --serve`), the native window tests and the
# native smoke test of the real window under Xvfb. Prints "N passed, N failed" at the end.
#   scripts/test-e2e.sh BUILD_DIR
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$(cd "${1:?usage: test-e2e.sh BUILD_DIR}" && pwd)
cd "$root/e2e"

if [ ! -d node_modules ] || [ package-lock.json -nt node_modules ]; then
  npm ci --no-audit --no-fund || { echo "0 passed, 1 failed"; exit 1; }
  touch node_modules
fi

passed=0
failed=0
# Runs node's test runner over FOLDER (behind an optional wrapper such as
# xvfb-run) and adds its counts to passed and failed.
run_suite() {  # run_suite FOLDER [WRAPPER ...]
  local folder=$1
  shift
  local report status suite_passed suite_failed suite_cancelled
  report=$(mktemp)
  ZV_BUILD_DIR="$build_dir" "$@" node --test --test-concurrency=1 --test-reporter=spec \
    --test-reporter-destination=stdout --test-reporter=tap --test-reporter-destination="$report" \
    "$folder"
  status=$?
  suite_passed=$(grep -E '^# pass ' "$report" | awk '{print $3}')
  suite_failed=$(grep -E '^# fail ' "$report" | awk '{print $3}')
  suite_cancelled=$(grep -E '^# cancelled ' "$report" | awk '{print $3}')
  rm -f "$report"
  suite_failed=$((${suite_failed:-0} + ${suite_cancelled:-0}))
  # A suite whose set-up failed may count no test as failed: the runner's status decides.
  if [ "$status" -ne 0 ] && [ "$suite_failed" -eq 0 ]; then suite_failed=1; fi
  passed=$((passed + ${suite_passed:-0}))
  failed=$((failed + suite_failed))
}

run_suite tests/

echo "== native window tests (the real window under Xvfb, driven through WebKitWebDriver)"
run_suite native/ xvfb-run -a -s "-screen 0 1600x1000x24"

echo "== native smoke test"
if bash "$root/e2e/native-smoke.sh" "$build_dir"; then
  passed=$((passed + 1))
else
  failed=$((failed + 1))
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
