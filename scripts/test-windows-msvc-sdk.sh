#!/usr/bin/env bash
# The build against the host's SDK (cmake/HostSdk.cmake), run here as far as
# it can run: the same module/ and command/ sources, through the same CMake
# code as the windows-msvc-sdk preset, with clang-cl standing in for
# Microsoft's compiler and msvcentry/ for its runtime (preset
# windows-msvc-sdk-clang-cl), against an SDK folder made from host/ with two
# framework DLLs of other names (tests/msvc/sdk/MakeHostSdk.cmake). Runs the
# build's own checks, the plug-in under Wine on every golden scenario and
# through the plug-in's suites (the SDK's DLLs forwarding to the windows-msvc
# build's framework, with the windows build's programs), and packs and
# checks its package:
#   scripts/test-windows-msvc-sdk.sh [BUILD_FOLDER [WINDOWS_BUILD_FOLDER [WINDOWS_MSVC_BUILD_FOLDER]]]
# The other two builds' programs and framework are built first when they are
# not up to date.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/windows-msvc-sdk-clang-cl}
drivers=${2:-build/windows}
framework=${3:-build/windows-msvc}
jobs=$(nproc 2>/dev/null || echo 2)

cmake --preset windows -B "$drivers" >/dev/null
cmake --build "$drivers" -j "$jobs" --target qelhost module_tests module_load_tests
drivers_bin="$(cd "$drivers" && pwd)/bin"
cmake --preset windows-msvc -B "$framework" -DQEL_WINDOWS_DRIVERS_DIR="$drivers_bin" >/dev/null
cmake --build "$framework" -j "$jobs" --target QELHostFramework

mkdir -p "$build"
sdk="$(cd "$build" && pwd)/host-sdk"
cmake -DHOST=host -DEXPORTS=framework/QELHostFramework.def -DDLLTOOL=llvm-dlltool-14 \
  -DOUTPUT="$sdk" -P tests/msvc/sdk/MakeHostSdk.cmake
cmake --preset windows-msvc-sdk-clang-cl -B "$build" -DQEL_HOST_SDK_DIR="$sdk" \
  -DQEL_SDK_RUN_FRAMEWORK="$(cd "$framework" && pwd)/bin/QELHostFramework.dll" \
  -DQEL_SDK_RUN_DRIVERS_DIR="$drivers_bin" >/dev/null
cmake --build "$build" -j "$jobs"

# The Wine session is a fixture of the tests.
ctest --test-dir "$build" --output-on-failure -j "${CTEST_PARALLEL_LEVEL:-$jobs}" -LE '^(long|memcheck|fuzz)$' \
  --output-junit "$PWD/build/junit/windows-msvc-sdk-clang-cl.xml"
bash scripts/check-package.sh "$build" windows-sdk
