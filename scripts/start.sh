#!/usr/bin/env bash
# Sets everything up, builds, and starts the studio. Without a display the
# studio serves its interface on a loopback address to open in a browser.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
exec "${BUILD_DIR:-build}/zelvorant-studio" "$@"
