#!/usr/bin/env bash
# Builds the plug-in in the host's C++ ABI, Microsoft's (preset windows-msvc:
# clang-cl and lld-link), with the framework, the probe and the fixture
# plug-ins in the same ABI; checks the built files; runs every test of the
# Windows build's programs on them under Wine; and packages it for the host:
#   scripts/test-windows-msvc.sh [BUILD_FOLDER [WINDOWS_BUILD_FOLDER]]
# The programs (qelhost.exe, the test programs, QELHostCore.dll) are the
# MinGW-w64 build's, built here first when they are not up to date.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/windows-msvc}
drivers=${2:-build/windows}
jobs=$(nproc 2>/dev/null || echo 2)

cmake --preset windows -B "$drivers" >/dev/null
cmake --build "$drivers" -j "$jobs"

cmake --preset windows-msvc -B "$build" \
  -DQEL_WINDOWS_DRIVERS_DIR="$(cd "$drivers" && pwd)/bin" >/dev/null
cmake --build "$build" -j "$jobs"

# The long validations belong to the reliability stage; the Wine session is
# a fixture of the tests.
ctest --test-dir "$build" --output-on-failure -j "${CTEST_PARALLEL_LEVEL:-$jobs}" -LE '^(long|memcheck|fuzz)$' \
  --output-junit "$PWD/build/junit/windows-msvc.xml"

# The build made the fit check for Windows too (cmake/WindowsPrograms.cmake),
# which the package carries.
bash scripts/check-package.sh "$build" windows
