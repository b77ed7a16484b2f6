#!/usr/bin/env bash
# Builds the Windows x86-64 target with MinGW-w64 and runs every test under
# Wine: scripts/test-windows.sh [BUILD_FOLDER]
# This build is in the Itanium C++ ABI, which the host cannot load: it carries
# the test suites to Windows, and the host's package comes from the
# windows-msvc build (scripts/test-windows-msvc.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/windows}
jobs=$(nproc 2>/dev/null || echo 2)

cmake --preset windows -B "$build" >/dev/null
cmake --build "$build" -j "$jobs"

source scripts/wine-session.sh "$build"

ctest --test-dir "$build" --output-on-failure -j "$jobs"
