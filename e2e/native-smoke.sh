#!/usr/bin/env bash
# Native smoke test: starts the real studio window under Xvfb with a temporary
# data folder, waits until the interface has called get_system_info and
# local_bootstrap and got their answers, keeps a screenshot in
# e2e/artifacts/native-smoke.png and checks that the interface painted.
#   e2e/native-smoke.sh BUILD_DIR
set -euo pipefail
build_dir=$(cd "${1:?usage: native-smoke.sh BUILD_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$here/artifacts"
exec xvfb-run -a -s "-screen 0 1600x1000x24" bash "$here/lib/native-smoke-inner.sh" "$build_dir" "$here/artifacts"
