#!/usr/bin/env bash
# Runs every check, in stages: formatting, the g++ and clang builds with their
# tests, the tests again under AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer, the benchmarks' build, clang-tidy over the
# plug-in's sources, the Linux package, the MinGW-w64 build with its tests
# under Wine, the plug-in in the host's own C++ ABI (clang-cl) with its
# framework, checked and run through every test of the MinGW-w64 programs
# under Wine and packaged, the build against the host's SDK with clang-cl
# for Microsoft's compiler, checked and packaged, the plug-in built again from
# a copy of the checkout at another path and compared byte for byte, the fit
# check (qelfit) on Linux and under Wine against that plug-in, and the long
# reliability checks (scripts/reliability.sh: validation, valgrind, fuzzing,
# as CTest tests with labels that the other stages leave out). Installs what
# the stages need first (scripts/setup.sh). Each CTest run leaves its JUnit
# report in build/junit/; at the end, also after a failure, a table of the
# stages with their tests and times.
set -euo pipefail
cd "$(dirname "$0")/.."

stages=(format gcc clang sanitize bench tidy package windows windows-msvc reproducible
        windows-msvc-sdk fitcheck reliability)

usage() {
  cat <<EOF
usage: scripts/test.sh [--skip STAGE[,STAGE...]]... [-h | --help]

Runs every stage, in this order: ${stages[*]}.
  --skip STAGES   leave these stages out, for a quick local run; QEL_SKIP=STAGES
                  in the environment does the same. A stage left out says so.
Installs the Debian packages the stages need first (scripts/setup.sh).
EOF
}

skipped=",${QEL_SKIP:-},"
while [ $# -gt 0 ]; do
  case $1 in
    -h | --help) usage; exit 0 ;;
    --skip) [ $# -ge 2 ] || { echo "test.sh: --skip needs a list of stages" >&2; exit 2; }
            skipped+="$2,"; shift 2 ;;
    --skip=*) skipped+="${1#--skip=},"; shift ;;
    *) echo "test.sh: unknown argument \"$1\" (scripts/test.sh --help lists them)" >&2; exit 2 ;;
  esac
done
for name in $(tr ',' ' ' <<<"$skipped"); do
  if [[ " ${stages[*]} " != *" $name "* ]]; then
    echo "test.sh: unknown stage \"$name\"; the stages are: ${stages[*]}" >&2
    exit 2
  fi
done

# The stages' table: a row per stage, "name|outcome|tests|failed|seconds";
# the tests are those of the JUnit reports the stage's CTest runs wrote.
junit=build/junit
mkdir -p "$junit"
marker=$junit/.stage-started
rows=()
current=""
started=0

end_stage() {
  [ -n "$current" ] || return 0
  local tests=0 failed=0 report counted
  while IFS= read -r report; do
    # CTest writes the suite's attributes a line each.
    counted=$(tr '\n\t' '  ' <"$report" | grep -o -m 1 '<testsuite [^>]*' || true)
    [[ $counted =~ tests=\"([0-9]+)\" ]] && tests=$((tests + BASH_REMATCH[1]))
    [[ $counted =~ failures=\"([0-9]+)\" ]] && failed=$((failed + BASH_REMATCH[1]))
  done < <(find "$junit" -name '*.xml' -newer "$marker" 2>/dev/null | LC_ALL=C sort)
  if [ "$tests" -eq 0 ]; then tests="-" failed="-"; fi
  rows+=("$current|$1|$tests|$failed|$((SECONDS - started))")
  current=""
}

print_stages() {
  local row name outcome tests failed seconds listed=" " all_tests=0 all_failed=0
  echo
  printf '%-18s %-14s %7s %7s %9s\n' stage outcome tests failed seconds
  for row in "${rows[@]}"; do
    IFS='|' read -r name outcome tests failed seconds <<<"$row"
    printf '%-18s %-14s %7s %7s %9s\n' "$name" "$outcome" "$tests" "$failed" "$seconds"
    listed+="$name "
    if [ "$tests" != "-" ]; then
      all_tests=$((all_tests + tests))
      all_failed=$((all_failed + failed))
    fi
  done
  for name in "${stages[@]}"; do
    [[ "$listed" == *" $name "* ]] || printf '%-18s %-14s\n' "$name" "not run"
  done
  echo "JUnit reports of the CTest runs: $junit/"
  # The CTest runs' tests together, in the words CI systems read.
  echo "tests: $((all_tests - all_failed)) passed, $all_failed failed"
}

finish() {
  local status=$?
  if [ "$status" -eq 0 ]; then end_stage passed; else end_stage "failed ($status)"; fi
  [ "${#rows[@]}" -eq 0 ] || print_stages
  exit "$status"
}

# True when the stage runs; says so either way.
stage() {
  end_stage passed
  if [[ "$skipped" == *",$1,"* ]]; then
    echo "== $1: left out on request"
    rows+=("$1|left out|||")
    return 1
  fi
  echo "== $1${2:+: $2}"
  current=$1
  started=$SECONDS
  touch "$marker"
}
wants() { [[ "$skipped" != *",$1,"* ]]; }

groups=(linux)
if wants windows || wants windows-msvc || wants reproducible || wants windows-msvc-sdk || wants fitcheck; then
  groups+=(windows)
fi
if wants sanitize || wants reliability; then groups+=(reliability); fi
if wants bench; then groups+=(benchmarks); fi
bash scripts/setup.sh "${groups[@]}"

jobs=$(nproc 2>/dev/null || echo 2)
# The workflows take no -j; their builds and tests read these. Tests run two
# to a core: many of them wait out a plug-in's time limit rather than compute.
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$jobs}
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$((jobs * 2))}

trap finish EXIT

if stage format; then
  git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
fi

# Configure, build and test: each a workflow of CMakePresets.json.
for preset in gcc clang sanitize; do
  if stage "$preset" "build and test"; then
    cmake --workflow --preset "$preset"
  fi
done

# Built, not run: their timings belong to scripts/bench.sh, not to a test.
if stage bench "build only"; then
  cmake --preset bench >/dev/null
  cmake --build --preset bench -j "$jobs"
fi

if stage tidy "clang-tidy over module/ and command/"; then
  [ -f build/gcc/compile_commands.json ] || cmake --preset gcc >/dev/null
  # Its count of warnings suppressed in system headers is noise.
  clang-tidy --quiet -p build/gcc module/*.cpp command/*.cpp 2> >(grep -v 'warnings generated\.$' >&2)
fi

if stage package "the Linux ZIP"; then
  [ -f build/gcc/CPackConfig.cmake ] || { cmake --preset gcc >/dev/null && cmake --build --preset gcc -j "$jobs"; }
  bash scripts/check-package.sh build/gcc linux
fi

# The suites under Wine, in one Wine session (a fixture of the tests).
if stage windows "MinGW-w64 build, the test suites under Wine"; then
  cmake --workflow --preset windows
fi

# The plug-in for the host: the Microsoft C++ ABI, built with clang-cl and
# lld-link with its framework, checked, run under Wine by the MinGW-w64
# build's programs, and packaged.
if stage windows-msvc "the host's ABI: build, check, run every test on it under Wine, package"; then
  bash scripts/test-windows-msvc.sh build/windows-msvc
fi

# The plug-in again, from a copy of the checkout at a path of another
# length: the same DLL and PDB, byte for byte. Only the plug-in is built.
if stage reproducible "the plug-in built again elsewhere, the same DLL and PDB"; then
  bash scripts/check-reproducible.sh build/windows-msvc
fi

# The build against the host's SDK, through the windows-msvc-sdk preset's
# code, with clang-cl for Microsoft's compiler and an SDK made from host/:
# its checks and its package, the plug-in alone.
if stage windows-msvc-sdk "the build against the host's SDK, clang-cl for Microsoft's compiler: build, check, package"; then
  bash scripts/test-windows-msvc-sdk.sh build/windows-msvc-sdk-clang-cl
fi

# The integrator's fit check, built for Linux and for Windows, on the
# host-ABI plug-in against the stand-in framework and altered ones.
if stage fitcheck "qelfit on Linux and under Wine, against the host-ABI build"; then
  bash scripts/test-fitcheck.sh build/windows-msvc
fi

if stage reliability "validation, valgrind, fuzzing"; then
  # Its tests are the gcc build's, up to date even when that stage is left out.
  cmake --preset gcc >/dev/null && cmake --build --preset gcc -j "$jobs"
  bash scripts/reliability.sh
fi
