#!/usr/bin/env bash
# clang-tidy over the C++ of the core and the platform layer (the setup window
# is left out: its GTK and WebKit headers add minutes for little). Needs the
# build's compile_commands.json.
set -uo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${1:-${BUILD_DIR:-build}}"
mapfile -t files < <(git ls-files --cached --others --exclude-standard -- \
  'core/*.cpp' 'platform/linux/secrets/*.cpp' 'platform/linux/process/*.cpp' \
  'platform/linux/installer/*.cpp' 'platform/linux/shell/*.cpp' 'setup/core/*.cpp' | grep -v '/main\.cpp$' || true)
((${#files[@]})) || exit 0
log="$(mktemp)"
printf '%s\n' "${files[@]}" | xargs -P "$(nproc)" -n 4 clang-tidy -p "$BUILD_DIR" --quiet >"$log" 2>&1
status=$?
grep -v -E '^[0-9]+ warnings? generated\.$|^Suppressed [0-9]+ warnings|^Use -header-filter' "$log"
rm -f "$log"
exit "$status"
