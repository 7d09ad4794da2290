#!/usr/bin/env bash
# Sets everything up, builds, and runs every check: formatters, linters, the
# C++ tests, the interface tests and the end-to-end tests. Ends with one line
# "N passed, N failed" counting every test and check.
set -uo pipefail
cd "$(dirname "$0")/.."
export BUILD_DIR="${BUILD_DIR:-build}"

passed=0
failed=0
failures=()
record() {  # record NAME PASSED FAILED
  passed=$((passed + $2))
  failed=$((failed + $3))
  if (($3 > 0)); then failures+=("$1"); fi
}
# Runs a stage whose last line is "N passed, N failed"; a stage that ends
# otherwise counts as one failure.
run_counted() {
  local name="$1"
  shift
  local log
  log="$(mktemp)"
  echo "== $name"
  "$@" 2>&1 | tee "$log"
  local status=${PIPESTATUS[0]}
  local last
  last="$(grep -E '^[0-9]+ passed, [0-9]+ failed' "$log" | tail -1)"
  rm -f "$log"
  if [[ -n "$last" ]]; then
    local p f
    p="$(sed -E 's/^([0-9]+) passed.*/\1/' <<<"$last")"
    f="$(sed -E 's/^[0-9]+ passed, ([0-9]+) failed.*/\1/' <<<"$last")"
    if ((status != 0 && f == 0)); then f=1; fi
    record "$name" "$p" "$f"
  elif ((status == 0)); then
    record "$name" 1 0
  else
    record "$name" 0 1
  fi
}

bash scripts/setup.sh || { echo "0 passed, 1 failed"; exit 1; }
echo "== build"
if ! bash scripts/build.sh; then
  echo "build failed"
  echo "0 passed, 1 failed"
  exit 1
fi

run_counted "clang-format" bash scripts/format.sh --check
run_counted "clang-tidy" bash scripts/lint-cpp.sh "$BUILD_DIR"

ctest_stage() {
  local log
  log="$(mktemp)"
  (cd "$BUILD_DIR" && ctest --output-on-failure -j2 --timeout 600) 2>&1 | tee "$log"
  local status=${PIPESTATUS[0]}
  local summary total bad
  summary="$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -1)"
  rm -f "$log"
  if [[ -z "$summary" ]]; then echo "0 passed, 1 failed"; return 1; fi
  total="$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$summary")"
  bad="$(sed -E 's/.*tests passed, ([0-9]+) tests? failed.*/\1/' <<<"$summary")"
  echo "$((total - bad)) passed, $bad failed"
  return "$status"
}
run_counted "C++ tests" ctest_stage

for stage in scripts/test-ui.sh scripts/test-e2e.sh; do
  if [[ -f "$stage" ]]; then run_counted "$stage" bash "$stage" "$BUILD_DIR"; fi
done

echo
if ((${#failures[@]})); then echo "failed stages: ${failures[*]}"; fi
echo "$passed passed, $failed failed"
((failed == 0))
