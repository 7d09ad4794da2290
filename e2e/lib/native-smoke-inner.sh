#!/usr/bin/env bash
# Runs inside xvfb-run (see native-smoke.sh).
set -uo pipefail
build_dir=$1
artifacts=$2
data=$(mktemp -d)
log="$artifacts/native-smoke.log"
cleanup() {
  [ -n "${studio_pid:-}" ] && kill "$studio_pid" 2>/dev/null && wait "$studio_pid" 2>/dev/null
  rm -rf "$data"
}
trap cleanup EXIT

HOME="$data" APPDATA="$data/roaming" XDG_CONFIG_HOME="$data/config" XDG_DATA_HOME="$data/share" \
  XDG_CACHE_HOME="$data/cache" ZELVORANT_TRACE_COMMANDS=1 \
  "$build_dir/zelvorant-studio" >"$log" 2>&1 &
studio_pid=$!

for _ in $(seq 1 300); do
  if grep -q "command reply get_system_info ok" "$log" && grep -q "command reply local_bootstrap ok" "$log"; then
    break
  fi
  if ! kill -0 "$studio_pid" 2>/dev/null; then
    echo "native smoke: the studio exited early"; cat "$log"; exit 1
  fi
  sleep 0.1
done
if ! grep -q "command reply local_bootstrap ok" "$log"; then
  echo "native smoke: the interface did not call its first commands"; cat "$log"; exit 1
fi
# Let the first screen paint what it received (a busy machine may take a while).
painted=0
for _ in $(seq 1 60); do
  read -r size painted < <("$build_dir/tests/platform/zv_x11_screenshot" "$artifacts/native-smoke.png")
  [ "${painted:-0}" -ge 500 ] && break
  sleep 0.25
done
echo "native smoke: screenshot $size with $painted painted pixels in $artifacts/native-smoke.png"
if [ "${painted:-0}" -lt 500 ]; then
  echo "native smoke: the window shows nothing"; exit 1
fi
if ! kill -0 "$studio_pid" 2>/dev/null; then
  echo "native smoke: the studio ended unexpectedly"; cat "$log"; exit 1
fi
echo "native smoke: ok"
