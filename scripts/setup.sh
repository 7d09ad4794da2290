#!/usr/bin/env bash
# Installs everything the project needs on a Debian 12 machine (run as root).
# Safe to run again: it installs only what is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

APT_PACKAGES=(
  # Build tools and formatters.
  build-essential cmake ninja-build pkg-config git clang-format clang-tidy
  # Libraries of the native core.
  libsqlite3-dev sqlite3 nlohmann-json3-dev libcurl4-openssl-dev libssl-dev zlib1g-dev
  libcpp-httplib-dev libgtk-3-dev libwebkit2gtk-4.1-dev libsecret-1-dev
  # Clicks through the display server in the window's tests.
  libx11-dev libxtst-dev
  # Tests and benchmarks.
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  # The window under a virtual display, the browser for end-to-end tests, the URL opener.
  xvfb xauth dbus-x11 xdg-utils chromium fonts-dejavu-core
  # Checks the installer's desktop entries.
  desktop-file-utils
  # Drives the real window (WebKitGTK) in the native tests and benchmarks.
  webkit2gtk-driver
  ca-certificates
  # The loopback transport's event-loop HTTP server; clang with libFuzzer for
  # the fuzz target over its request decoding.
  libmicrohttpd-dev clang libclang-rt-dev
)

missing=()
for package in "${APT_PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed"; then
    missing+=("$package")
  fi
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The interface's toolchain. A Node.js that is already there (with its own npm)
# is kept; otherwise Debian's is installed first.
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends nodejs npm
fi

# Vite needs Node.js 20.19 or later; Debian 12's own is older. The npm registry
# carries Node.js builds as packages, so an older Node.js upgrades itself.
node_ok() {
  node -e 'const [a,b]=process.versions.node.split(".").map(Number);process.exit(a>20||(a===20&&b>=19)?0:1)' 2>/dev/null
}
if ! node_ok; then
  echo "setup: installing Node.js 20 from the npm registry"
  npm install -g --no-fund --no-audit node@20
  hash -r
  node_ok || { echo "setup: Node.js 20.19 or later is required" >&2; exit 1; }
fi

# npm projects: install from the lockfile when node_modules is missing or older.
for project in ui setup/ui e2e tools; do
  [[ -f "$project/package-lock.json" ]] || continue
  stamp="$project/node_modules/.package-lock.json"
  if [[ ! -f "$stamp" || "$project/package-lock.json" -nt "$stamp" ]]; then
    echo "setup: npm ci in $project"
    (cd "$project" && npm ci --no-fund --no-audit)
  fi
done
echo "setup: done"
