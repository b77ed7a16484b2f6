#!/usr/bin/env bash
# Builds the benchmarks (bench preset: g++, Release, no tests) and runs them:
# the cost of a selection change against the host calls it must make, the
# command's time per insertion from 10^3 to 10^6 entries, the growth of the
# host services, the memory of a notification that highlights 10^6 elements,
# the scenario parser's peak heap, and qelhost on a generated model of
# 100 000 elements. Prints the tables, ratios first. Arguments go to the
# benchmark program, e.g. --benchmark_repetitions=9. Exit status 1 when a
# target is not met.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh linux benchmarks

build=${QEL_BENCH_BUILD_DIR:-build/bench}
jobs=$(nproc 2>/dev/null || echo 2)

if ! log=$( (cmake --preset bench -B "$build" && cmake --build "$build" -j "$jobs") 2>&1); then
  printf '%s\n' "$log" >&2
  echo "bench.sh: the build failed; Google Benchmark comes with Debian's libbenchmark-dev" >&2
  exit 1
fi

echo "Machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'), $jobs CPUs," \
  "$(awk '/MemTotal/ {printf "%.0f GiB", $2 / 1048576}' /proc/meminfo); $(date -u '+%Y-%m-%d %H:%M UTC')"

# The full report goes to a file; the summary tables come last in it.
report="$build/notification_bench.txt"
status=0
"$build/bin/notification_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_color=false "$@" >"$report" 2>&1 || status=$?
if [ "$status" -gt 1 ]; then
  cat "$report" >&2
  exit "$status"
fi
echo
echo "## A notification against its floor, and its scaling (full report: $report)"
sed -n '/^| selected x associates\|^| entries\|^| host service/,$p' "$report"

echo
echo "## Memory of a notification that highlights 10^6 elements"
echo
"$build/bin/notification_memory"

echo
echo "## The scenario parser's peak heap, per input byte and per element"
echo
"$build/bin/scenario_parser_memory" || status=1

echo
echo "## qelhost on a generated model of 100 000 elements"
echo
scenario="$build/large.scenario"
"$build/bin/large_scenario" --elements 100000 >"$scenario"
if [ -x /usr/bin/time ]; then
  /usr/bin/time -f '%e %M' -o "$build/qelhost.time" "$build/bin/qelhost" "$scenario" >/dev/null
  read -r seconds kilobytes <"$build/qelhost.time"
  echo "| run | wall time | peak resident memory |"
  echo "|---|---:|---:|"
  echo "| qelhost $(basename "$scenario"): 100 000 elements, 11 steps, up to 99 000 highlighted |" \
    "${seconds} s | $((kilobytes / 1024)) MiB |"
else
  echo "(/usr/bin/time is not installed: the time of the run alone)"
  time "$build/bin/qelhost" "$scenario" >/dev/null
fi
exit "$status"
