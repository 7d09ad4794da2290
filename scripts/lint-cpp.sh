#!/usr/bin/env bash
# clang-tidy over the core's C++ (the code without GTK or WebKit headers, which
# would make every run take minutes). Needs the build's compile_commands.json.
set -uo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${1:-${BUILD_DIR:-build}}"
mapfile -t files < <(git ls-files --cached --others --exclude-standard -- \
  'core/*.cpp' 'platform/linux/secrets/*.cpp' 'platform/linux/process/*.cpp' \
  'platform/linux/installer/*.cpp' 'setup/core/*.cpp' | grep -v '/main\.cpp$' || true)
((${#files[@]})) || exit 0
log="$(mktemp)"
printf '%s\n' "${files[@]}" | xargs -P "$(nproc)" -n 4 clang-tidy -p "$BUILD_DIR" --quiet >"$log" 2>&1
status=$?
grep -v -E '^[0-9]+ warnings? generated\.$|^Suppressed [0-9]+ warnings|^Use -header-filter' "$log"
rm -f "$log"
exit "$status"
