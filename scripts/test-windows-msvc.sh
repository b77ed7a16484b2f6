#!/usr/bin/env bash
# Builds the plug-in in the host's C++ ABI, Microsoft's (preset windows-msvc:
# clang-cl and lld-link), checks the built file, runs every example scenario
# in the Microsoft-ABI host under Wine, and packages it for the host:
#   scripts/test-windows-msvc.sh [BUILD_FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/windows-msvc}
jobs=$(nproc 2>/dev/null || echo 2)

cmake --preset windows-msvc -B "$build" >/dev/null
cmake --build "$build" -j "$jobs"

source scripts/wine-session.sh "$build"

ctest --test-dir "$build" --output-on-failure -j "$jobs"

bash scripts/check-package.sh "$build" windows
