#!/usr/bin/env bash
# Builds the fit check, qelfit (fitcheck/), for Linux and for Windows
# (MinGW-w64), and runs its tests on the plug-in and the stand-in framework
# of the host-ABI build, which it builds first; the Windows program's tests
# run under Wine:
#   scripts/test-fitcheck.sh [HOST_ABI_BUILD_FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."

msvc=${1:-build/windows-msvc}
jobs=$(nproc 2>/dev/null || echo 2)

[ -f "$msvc/build.ninja" ] || cmake --preset windows-msvc -B "$msvc" >/dev/null
cmake --build "$msvc" -j "$jobs"
samples="$(cd "$msvc" && pwd)/bin"

# The presets live in fitcheck/, the build folders under build/.
for preset in linux windows; do
  (cd fitcheck && cmake --preset "$preset" -DQEL_FIT_SAMPLES="$samples" >/dev/null &&
    cmake --build --preset "$preset" -j "$jobs")
done

(cd fitcheck && ctest --preset linux -j "${CTEST_PARALLEL_LEVEL:-$jobs}")

(cd fitcheck && ctest --preset windows -j "${CTEST_PARALLEL_LEVEL:-$jobs}")
