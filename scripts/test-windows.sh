#!/usr/bin/env bash
# Builds the Windows x86-64 target with MinGW-w64 and runs every test under
# Wine, then packages it: scripts/test-windows.sh [BUILD_FOLDER]
# One wineserver, started here, serves the whole run, and the Wine prefix is
# made before the first test, so that no test pays for either.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/windows}
jobs=$(nproc 2>/dev/null || echo 2)

cmake --preset windows -B "$build" >/dev/null
cmake --build "$build" -j "$jobs"

# The prefix the build's emulator wrapper (cmake/wine-emulator.sh) uses.
WINEPREFIX="$(cd "$build" && pwd)/wineprefix"
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
# A server already running for this prefix is used as it is, and left running.
if wineserver -p </dev/null >/dev/null 2>&1; then
  trap 'wineserver -k 2>/dev/null || true' EXIT
fi
# Makes the prefix on the first run, and starts its services, which then
# stay up with the server. They keep the output they were started with open,
# so it is a file, not the pipe a test's output goes to.
if ! wine wineboot --init >"$build/wineboot.log" 2>&1; then
  echo "test-windows: wineboot could not make the Wine prefix $WINEPREFIX:" >&2
  cat "$build/wineboot.log" >&2
  exit 1
fi

ctest --test-dir "$build" --output-on-failure -j "$jobs"

bash scripts/check-package.sh "$build" windows
