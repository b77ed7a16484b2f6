#!/usr/bin/env bash
# Builds the benchmarks (bench preset: g++, Release, no tests) and runs them:
# the cost of a selection change against the host calls it must make, timed
# and counted in instructions under callgrind; the command's time per
# insertion from 10^3 to 10^6 entries; the growth of the host services; the
# memory of a notification that highlights 10^6 and 2^20 + 1 elements; the
# scenario parser's peak heap; qelhost on a generated model of 100 000
# elements, and with K commands made and ended for K up to 10^5.
# Exit status 1 when a target is not met, 2 when nothing could be measured.
#
# usage: scripts/bench.sh [--slowed] [--cpus LIST] [BENCHMARK_ARGUMENT...]
#   --slowed     measure the deliberately slowed copy of the command instead:
#                it must miss the instruction targets, and the script exits 1
#   --cpus LIST  run every measurement pinned to these cores (taskset -c LIST,
#                e.g. 2,3 or 4-7); by default nothing is pinned
#   the rest goes to the timed benchmark program, e.g. --benchmark_filter=cost
set -euo pipefail
cd "$(dirname "$0")/.."

slowed=0
cpus=""
benchmark_arguments=()
while [ $# -gt 0 ]; do
  case "$1" in
    --slowed) slowed=1 ;;
    --cpus)
      [ $# -ge 2 ] || { echo "bench.sh: --cpus wants a list of cores, e.g. 2,3" >&2; exit 2; }
      cpus=$2
      shift
      ;;
    --cpus=*) cpus=${1#--cpus=} ;;
    *) benchmark_arguments+=("$1") ;;
  esac
  shift
done

bash scripts/setup.sh linux benchmarks

build=${QEL_BENCH_BUILD_DIR:-build/bench}
jobs=$(nproc 2>/dev/null || echo 2)

# The build is never pinned; only what measures is.
pinned=()
if [ -n "$cpus" ]; then
  if ! taskset -c "$cpus" true 2>/dev/null; then
    echo "bench.sh: cannot pin to cores \"$cpus\" (taskset -c $cpus)" >&2
    exit 2
  fi
  pinned=(taskset -c "$cpus")
fi

# The preset sets every option the figures depend on, whatever the folder held before.
if ! log=$( (cmake --preset bench -B "$build" && cmake --build "$build" -j "$jobs") 2>&1); then
  printf '%s\n' "$log" >&2
  echo "bench.sh: the build failed; Google Benchmark comes with Debian's libbenchmark-dev" >&2
  exit 2
fi
cached() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
build_type=$(cached CMAKE_BUILD_TYPE)
if [ "$build_type" != Release ]; then
  echo "bench.sh: $build is a $build_type build, not the bench preset's Release" >&2
  exit 2
fi
compiler=$(cached CMAKE_CXX_COMPILER)

plugin=QELPrtTRCrossHighlight.so
slowed_plugin=QELPrtTRCrossHighlight_slowed.so
measured=$plugin
if [ "$slowed" = 1 ]; then
  measured=$slowed_plugin
fi

echo "Machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'), $jobs CPUs," \
  "$(awk '/MemTotal/ {printf "%.0f GiB", $2 / 1048576}' /proc/meminfo); $(date -u '+%Y-%m-%d %H:%M UTC')"
echo "Build: $build, $("$compiler" --version | head -n1), $build_type, $(cached CMAKE_CXX_FLAGS) $(cached CMAKE_CXX_FLAGS_RELEASE);" \
  "measured: $measured; pinned to: ${cpus:-nothing}"

status=0
note() { status=1; echo "$*"; }

# The full report goes to a file; the summary tables come last in it.
report="$build/notification_bench.txt"
bench_status=0
"${pinned[@]}" "$build/bin/notification_bench" --plugin "$build/bin/$measured" \
  --benchmark_repetitions=5 --benchmark_report_aggregates_only=true --benchmark_color=false \
  "${benchmark_arguments[@]}" >"$report" 2>&1 || bench_status=$?
if [ "$bench_status" -gt 1 ]; then
  cat "$report" >&2
  exit "$bench_status"
fi
[ "$bench_status" = 0 ] || status=1
echo
echo "## A notification against its floor, and its scaling (full report: $report)"
sed -n '/^| selected x associates\|^| entries\|^| host service/,$p' "$report"

# Callgrind counts the notifications; the counts are the same on every run.
count_instructions() {
  local file=$1 folder="$build/callgrind/${1%.so}"
  rm -rf "$folder"
  mkdir -p "$folder"
  "${pinned[@]}" valgrind --tool=callgrind --instr-atstart=no --collect-atstart=no \
    --callgrind-out-file="$folder/notifications" --log-file="$folder/valgrind.log" \
    "$build/bin/notification_instructions" --plugin "$build/bin/$file" >/dev/null ||
    { cat "$folder/valgrind.log" >&2; return 2; }
  "$build/bin/instruction_report" --plugin-object "$file" "$folder"/notifications.*
}

echo
echo "## The same notifications in instructions (callgrind), $measured; event delivery alone"
echo
if ! command -v valgrind >/dev/null; then
  note "valgrind is not installed (Debian's valgrind): the instruction targets are NOT checked."
else
  instruction_status=0
  count_instructions "$measured" || instruction_status=$?
  [ "$instruction_status" -le 1 ] || exit "$instruction_status"
  [ "$instruction_status" = 0 ] || status=1
fi

echo
echo "## Memory of a notification that highlights 10^6 and 2^20 + 1 elements"
echo
"${pinned[@]}" "$build/bin/notification_memory" || status=1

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
  "${pinned[@]}" /usr/bin/time -f '%e %M' -o "$build/qelhost.time" "$build/bin/qelhost" \
    "$scenario" >/dev/null
  read -r seconds kilobytes <"$build/qelhost.time"
  echo "| run | wall time | peak resident memory |"
  echo "|---|---:|---:|"
  echo "| qelhost $(basename "$scenario"): 100 000 elements, 11 steps, up to 99 000 highlighted |" \
    "${seconds} s | $((kilobytes / 1024)) MiB |"
else
  echo "(/usr/bin/time is not installed: the time of the run alone)"
  time "${pinned[@]}" "$build/bin/qelhost" "$scenario" >/dev/null
fi

echo
echo "## qelhost with K commands made and then ended, each by a bare \"end\""
echo
# The median of $2 runs, less the median of a run with one command: the
# start-up, two processes of qelhost, weighs most on the smallest K, so it
# and the small runs are taken over more runs than the largest.
seconds_of_run() {
  local runs=() run start
  for ((run = 0; run < $2; run++)); do
    start=$EPOCHREALTIME
    "${pinned[@]}" "$build/bin/qelhost" "$1" >/dev/null || return 2
    runs+=("$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN {printf "%.6f", b - a}')")
  done
  printf '%s\n' "${runs[@]}" | sort -g | sed -n "$(($2 / 2 + 1))p"
}
"$build/bin/many_commands_scenario" 1 >"$build/commands-1.scenario"
startup=$(seconds_of_run "$build/commands-1.scenario" 15) || exit 2
echo "| K | steps | wall time, less start-up | per step |"
echo "|---:|---:|---:|---:|"
fit_points=""
for commands in 1000 10000 100000; do
  "$build/bin/many_commands_scenario" "$commands" >"$build/commands-$commands.scenario"
  repeats=$((commands == 100000 ? 3 : 9))
  total=$(seconds_of_run "$build/commands-$commands.scenario" "$repeats") || exit 2
  awk -v k="$commands" -v t="$total" -v s="$startup" 'BEGIN {
    w = t - s; printf "| %d | %d | %.3f s | %.2f µs |\n", k, 2 * k, w, w / (2 * k) * 1e6 }'
  fit_points+="$commands $(awk -v t="$total" -v s="$startup" 'BEGIN {print t - s}')"$'\n'
done
# The slope of log time against log K: 1 when each step costs the same, 2 when it grows with K.
commands_exponent=$(printf '%s' "$fit_points" | awk '$2 > 0 {
    x = log($1); y = log($2); n++; sx += x; sy += y; sxx += x * x; sxy += x * y }
  END { if (n < 2) print "none"; else printf "%.3f", (n * sxy - sx * sy) / (n * sxx - sx * sx) }')
if [ "$commands_exponent" != none ] && awk -v e="$commands_exponent" 'BEGIN {exit !(e <= 1.1)}'; then
  echo
  echo "Time grows as K^$commands_exponent from K = 1 000 to 100 000, at most K^1.10 (linear): met."
else
  echo
  note "Time grows as K^$commands_exponent from K = 1 000 to 100 000, at most K^1.10 (linear): NOT met."
fi

# The proof that the instruction targets can fail: the slowed copy must miss both.
if [ "$slowed" = 0 ] && command -v valgrind >/dev/null; then
  echo
  echo "## The proof that the targets can fail: the slowed copy ($slowed_plugin), counted the same way"
  echo
  slowed_status=0
  slowed_report=$(count_instructions "$slowed_plugin") || slowed_status=$?
  printf '%s\n' "$slowed_report" | grep -v '^|'
  if [ "$slowed_status" = 2 ]; then
    exit 2
  fi
  if [ "$(printf '%s\n' "$slowed_report" | grep -c 'NOT met')" != 2 ]; then
    note "The slowed copy does not miss both instruction targets: they can no longer catch a slower build."
  else
    echo "It misses both, as it must: the instruction targets catch a slower build."
  fi
fi

echo
if [ "$status" = 0 ]; then
  echo "bench.sh: every target met."
else
  echo "bench.sh: some targets NOT met (exit status 1)."
fi
exit "$status"
