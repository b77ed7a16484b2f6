#!/usr/bin/env bash
# The long checks, CTest tests labelled for this stage and left out of the
# ordinary test runs: randomized validation against the reference model
# (fixed seeds and one drawn for this run; label `long`), on Linux and under
# Wine on the plug-in in the host's ABI, valgrind memcheck on the default
# scenario (`ctest -T memcheck`, label `memcheck`), and each fuzz harness for
# a bounded time (the `fuzz` workflow, label `fuzz`). Expects the gcc build
# (and the windows and windows-msvc builds, when present) that
# scripts/test.sh makes.
#
#   QEL_VALIDATE_STEPS   steps per validation run of the Linux build and of
#                        the plug-in in the host's ABI (default 200000)
#   QEL_WINE_STEPS       steps per validation run of the MinGW-w64 build (default 20000)
#   QEL_FUZZ_SECONDS     seconds per fuzz harness (default 60)
#   QEL_SEED             the drawn seed, to repeat a run
set -euo pipefail
cd "$(dirname "$0")/.."

# One drawn seed for every build's runs (tests/reliability/validate.sh).
QEL_SEED=${QEL_SEED:-$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')}
export QEL_SEED
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 2)}

echo "== validation on Linux: ${QEL_VALIDATE_STEPS:-200000} steps for each seed of: 1 2 $QEL_SEED (drawn: $QEL_SEED)"
ctest --preset gcc-long

if [ -x build/windows/bin/qelhost.exe ] && command -v wine >/dev/null 2>&1; then
  echo "== validation under Wine: ${QEL_WINE_STEPS:-20000} steps for each seed of: 1 $QEL_SEED"
  ctest --preset windows-long
  if [ -f build/windows-msvc/bin/QELPrtTRCrossHighlight.dll ]; then
    echo "== validation of the plug-in in the host's ABI, under Wine: ${QEL_VALIDATE_STEPS:-200000} steps for each seed of: 2 $QEL_SEED"
    ctest --preset windows-msvc-long
  else
    echo "== validation in the host's ABI: left out, since the windows-msvc stage did not build it"
  fi
else
  echo "== validation under Wine: left out, since the windows stage did not build build/windows"
fi

echo "== valgrind memcheck: the default scenario"
# Not through a test preset: with one, ctest -T keeps its records in the
# source folder.
if ! ctest --test-dir build/gcc -T memcheck -L '^memcheck$' --no-tests=error \
    --output-junit "$PWD/build/junit/gcc-memcheck.xml"; then
  # valgrind writes its report where CTest tells it, not to the test's output.
  cat build/gcc/Testing/Temporary/MemoryChecker.*.log >&2 || true
  echo "valgrind memcheck found an error or a leak" >&2
  exit 1
fi
echo "no error, no leak"

echo "== fuzzing: ${QEL_FUZZ_SECONDS:-60}s for each harness"
cmake --workflow --preset fuzz
