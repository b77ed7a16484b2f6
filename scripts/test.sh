#!/usr/bin/env bash
# Runs every check: formatting, the g++ and clang builds with their tests,
# the tests again under AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer, clang-tidy over the plug-in's sources, the
# Linux package, the Windows build with its tests under Wine, and the long
# reliability checks (scripts/reliability.sh: validation, valgrind, fuzzing).
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc 2>/dev/null || echo 2)

echo "== formatting"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror

for preset in gcc clang sanitize; do
  echo "== build and test: $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done

# Built, not run: their timings belong to scripts/bench.sh, not to a test.
echo "== build: bench"
cmake --preset bench >/dev/null
cmake --build --preset bench -j "$jobs"

echo "== clang-tidy: module/ and command/"
# Its count of warnings suppressed in system headers is noise.
clang-tidy --quiet -p build/gcc module/*.cpp command/*.cpp 2> >(grep -v 'warnings generated\.$' >&2)

echo "== package: gcc"
bash scripts/check-package.sh build/gcc linux

# The Windows build needs MinGW-w64's g++ and Wine; without them it is skipped, loudly.
if command -v x86_64-w64-mingw32-g++-posix >/dev/null && command -v wine >/dev/null &&
   command -v wineserver >/dev/null; then
  echo "== build, test under Wine and package: windows"
  bash scripts/test-windows.sh build/windows
else
  echo "== windows: SKIPPED: x86_64-w64-mingw32-g++-posix or wine is missing."
  echo "   To build the Windows DLLs and run the tests under Wine, install the Debian packages"
  echo "   g++-mingw-w64-x86-64-posix, wine64 and wine."
fi

# The plug-in for the host: the Microsoft C++ ABI, with clang-cl and lld-link, its
# runs under Wine. Without the tools it is skipped, loudly.
if command -v clang-cl-14 >/dev/null && command -v lld-link-14 >/dev/null &&
   command -v llvm-dlltool-14 >/dev/null && command -v wine >/dev/null &&
   command -v wineserver >/dev/null &&
   [ -f /usr/x86_64-w64-mingw32/lib/libkernel32.a ]; then
  echo "== build, check, run under Wine and package: windows-msvc (the host's ABI)"
  bash scripts/test-windows-msvc.sh build/windows-msvc
else
  echo "== windows-msvc: SKIPPED: clang-cl-14, lld-link-14, llvm-dlltool-14, wine or MinGW-w64's"
  echo "   import libraries are missing. To build the plug-in for the host, install the Debian"
  echo "   packages clang-tools-14, lld-14, llvm-14, mingw-w64-x86-64-dev, wine64 and wine."
fi

echo "== reliability: validation, valgrind, fuzzing"
bash scripts/reliability.sh
