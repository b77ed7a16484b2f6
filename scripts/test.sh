#!/usr/bin/env bash
# Runs every check: formatting, the g++ and clang builds with their tests,
# the tests again under AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer, and clang-tidy over the plug-in's sources.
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

echo "== clang-tidy: module/ and command/"
clang-tidy --quiet -p build/gcc module/*.cpp command/*.cpp
