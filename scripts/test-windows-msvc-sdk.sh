#!/usr/bin/env bash
# The build against the host's SDK (cmake/HostSdk.cmake), run here as far as
# it can run: the same module/ and command/ sources, through the same CMake
# code as the windows-msvc-sdk preset, with clang-cl standing in for
# Microsoft's compiler and msvcentry/ for its runtime (preset
# windows-msvc-sdk-clang-cl), against an SDK folder made from host/ with two
# framework DLLs of other names (tests/msvc/sdk/MakeHostSdk.cmake). Runs the
# build's own checks and packs and checks its package:
#   scripts/test-windows-msvc-sdk.sh [BUILD_FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/windows-msvc-sdk-clang-cl}
jobs=$(nproc 2>/dev/null || echo 2)
mkdir -p "$build"
sdk="$(cd "$build" && pwd)/host-sdk"

cmake -DHOST=host -DEXPORTS=framework/QELHostFramework.def -DDLLTOOL=llvm-dlltool-14 \
  -DOUTPUT="$sdk" -P tests/msvc/sdk/MakeHostSdk.cmake
cmake --preset windows-msvc-sdk-clang-cl -B "$build" -DQEL_HOST_SDK_DIR="$sdk" >/dev/null
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure -j "$jobs"
bash scripts/check-package.sh "$build" windows-sdk
