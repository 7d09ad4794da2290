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

report=$(mktemp)
trap 'rm -f "$report"' EXIT
ZV_BUILD_DIR="$build_dir" node --test --test-concurrency=1 --test-reporter=spec \
  --test-reporter-destination=stdout --test-reporter=tap --test-reporter-destination="$report" tests/
node_status=$?
passed=$(grep -E '^# pass ' "$report" | awk '{print $3}')
failed=$(grep -E '^# fail ' "$report" | awk '{print $3}')
cancelled=$(grep -E '^# cancelled ' "$report" | awk '{print $3}')
passed=${passed:-0}
failed=$((${failed:-0} + ${cancelled:-0}))
# A suite whose set-up failed may count no test as failed: the runner's status decides.
if [ "$node_status" -ne 0 ] && [ "$failed" -eq 0 ]; then failed=1; fi

echo "== native window tests (the real window under Xvfb, driven through WebKitWebDriver)"
native_report=$(mktemp)
ZV_BUILD_DIR="$build_dir" xvfb-run -a -s "-screen 0 1600x1000x24" node --test --test-concurrency=1 \
  --test-reporter=spec --test-reporter-destination=stdout \
  --test-reporter=tap --test-reporter-destination="$native_report" native/
native_status=$?
native_passed=$(grep -E '^# pass ' "$native_report" | awk '{print $3}')
native_failed=$(grep -E '^# fail ' "$native_report" | awk '{print $3}')
native_cancelled=$(grep -E '^# cancelled ' "$native_report" | awk '{print $3}')
rm -f "$native_report"
native_failed=$((${native_failed:-0} + ${native_cancelled:-0}))
if [ "$native_status" -ne 0 ] && [ "$native_failed" -eq 0 ]; then native_failed=1; fi
passed=$((passed + ${native_passed:-0}))
failed=$((failed + native_failed))

echo "== native smoke test"
if bash "$root/e2e/native-smoke.sh" "$build_dir"; then
  passed=$((passed + 1))
else
  failed=$((failed + 1))
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
