#!/usr/bin/env bash
# The build against the host's SDK (cmake/HostSdk.cmake), run here as far as
# it can run: the same module/ and command/ sources, through the same CMake
# code as the windows-msvc-sdk preset, with clang-cl standing in for
# Microsoft's compiler and msvcentry/ for its runtime (preset
# windows-msvc-sdk-clang-cl), against SDK folders made from host/ in three
# layouts (tests/msvc/sdk/MakeHostSdk.cmake), each with only the settings
# docs/integration.md names:
#   gnu    GNU dlltool's libraries, named otherwise than their DLLs, in a
#          folder of their own (QEL_HOST_SDK_LIBRARIES): every check, the
#          plug-in under Wine on every run of the windows-msvc stage that
#          loads it and through its suites (the SDK's DLLs forwarding to the
#          windows-msvc build's framework, with the windows build's
#          programs), and the package;
#   x64    include/ and lib/x64/, with a library of a DLL the plug-in does not
#          use, from the environment variable QEL_HOST_SDK_DIR alone, in a
#          build folder first configured for another SDK;
#   split  two header folders (QEL_HOST_SDK_INCLUDE_DIR) that need two
#          definitions (QEL_HOST_SDK_DEFINITIONS), one library of both DLLs;
# the last two configured, built, checked (the plug-in's file, its imports
# against the SDK's libraries, its table, its headers) and packaged:
#   scripts/test-windows-msvc-sdk.sh [BUILD_FOLDER [WINDOWS_BUILD_FOLDER [WINDOWS_MSVC_BUILD_FOLDER]]]
# The x64 and split builds are BUILD_FOLDER-x64 and BUILD_FOLDER-split, the
# SDKs in BUILD_FOLDER-sdks. The other two builds' programs and framework are
# built first when they are not up to date.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/windows-msvc-sdk-clang-cl}
drivers=${2:-build/windows}
framework=${3:-build/windows-msvc}
jobs=$(nproc 2>/dev/null || echo 2)
tests_jobs=${CTEST_PARALLEL_LEVEL:-$jobs}

cmake --preset windows -B "$drivers" >/dev/null
cmake --build "$drivers" -j "$jobs" --target qelhost module_tests module_load_tests
drivers_bin="$(cd "$drivers" && pwd)/bin"
cmake --preset windows-msvc -B "$framework" -DQEL_WINDOWS_DRIVERS_DIR="$drivers_bin" >/dev/null
cmake --build "$framework" -j "$jobs" --target QELHostFramework

mkdir -p "$build-sdks"
sdks="$(cd "$build-sdks" && pwd)"
for layout in gnu x64 split; do
  cmake -DHOST=host -DEXPORTS=framework/QELHostFramework.def -DLAYOUT=$layout \
    -DDLLTOOL=llvm-dlltool-14 -DGNU_DLLTOOL=x86_64-w64-mingw32-dlltool -DLIB=llvm-lib-14 \
    -DOUTPUT="$sdks/$layout" -P tests/msvc/sdk/MakeHostSdk.cmake >/dev/null
done

# The checks of the plug-in's file and of its build, without the runs.
checks='^msvc\.(exports|imports|hardening|virtual_table|sdk\.external_headers)$'

# gnu: the libraries named, and everything run.
cmake --preset windows-msvc-sdk-clang-cl -B "$build" -DQEL_HOST_SDK_DIR="$sdks/gnu" \
  "-DQEL_HOST_SDK_LIBRARIES=$sdks/gnu/libraries/ObjectModel.lib;$sdks/gnu/libraries/EditorFrame.lib" \
  -DQEL_SDK_RUN_FRAMEWORK="$(cd "$framework" && pwd)/bin/QELHostFramework.dll" \
  -DQEL_SDK_RUN_DRIVERS_DIR="$drivers_bin" >/dev/null

# x64: a build folder configured for another SDK first, then the
# environment variable alone names this one (the folder setting given for
# the first taken back); nothing derived from the first stays.
QEL_HOST_SDK_DIR="$sdks/split" cmake --preset windows-msvc-sdk-clang-cl -B "$build-x64" \
  "-DQEL_HOST_SDK_INCLUDE_DIR=$sdks/split/include;$sdks/split/frame/include" >/dev/null
QEL_HOST_SDK_DIR="$sdks/x64" cmake --preset windows-msvc-sdk-clang-cl -B "$build-x64" \
  -U QEL_HOST_SDK_INCLUDE_DIR >/dev/null

# split: two header folders and their definitions.
cmake --preset windows-msvc-sdk-clang-cl -B "$build-split" -DQEL_HOST_SDK_DIR="$sdks/split" \
  "-DQEL_HOST_SDK_INCLUDE_DIR=$sdks/split/include;$sdks/split/frame/include" \
  "-DQEL_HOST_SDK_DEFINITIONS=QELSDK_PLATFORM_X64;QELSDK_API_LEVEL=7" >/dev/null

for folder in "$build" "$build-x64" "$build-split"; do
  cmake --build "$folder" -j "$jobs"
done

# The Wine session is a fixture of the tests.
ctest --test-dir "$build" --output-on-failure -j "$tests_jobs" -LE '^(long|memcheck|fuzz)$' \
  --output-junit "$PWD/build/junit/windows-msvc-sdk-clang-cl.xml"
for folder in "$build-x64" "$build-split"; do
  ctest --test-dir "$folder" --output-on-failure -j "$tests_jobs" -R "$checks" --no-tests=error \
    -FA qel_wine_session --output-junit "$PWD/build/junit/$(basename "$folder").xml"
done
for folder in "$build" "$build-x64" "$build-split"; do
  bash scripts/check-package.sh "$folder" windows-sdk
done
# The x64 build took the SDK the environment variable named, not the one
# its folder was first configured for: its DLLs are that SDK's.
for dll in QELObjects64.dll QELFrame64.dll; do
  if ! tr -d '\r' <"$build-x64/package-note/README.txt" | grep -q "from $dll[;:]"; then
    echo "test-windows-msvc-sdk: $build-x64 does not import from $dll, the DLL of the SDK of" \
      "QEL_HOST_SDK_DIR: something of the SDK it was first configured for stayed" >&2
    exit 1
  fi
done
