#!/usr/bin/env bash
# Builds the benchmarks (bench preset: g++, Release, no tests), makes the runs
# listed below, each within its time limit, its output, errors and exit
# status kept in build/bench/runs/, and has speed_report judge them and write
# the results page (docs/speed.md says what each run guards). A full run of
# the real command writes the page, dated, to speed-results.md and the scaling
# to speed-scaling.svg (gnuplot), both in the build folder; tracked files
# change only with --update-docs.
# Exit status 1 when a target is not met, a variant is not caught or a time
# limit passes; 2 when nothing could be measured.
#
# usage: scripts/bench.sh [--slowed] [--cpus LIST] [BENCHMARK_ARGUMENT...]
#        scripts/bench.sh --update-docs
#   --slowed      measure the deliberately slowed copy of the command instead:
#                 it must miss the instruction targets, and the script exits 1
#   --cpus LIST   run every timed measurement pinned to these cores (taskset -c
#                 LIST, e.g. 2,3 or 4-7); by default nothing is pinned
#   --update-docs measure nothing: copy the last full run's figures and plot
#                 from the build folder to docs/speed-results.md and
#                 docs/speed-scaling.svg
#   --help        this text
#   the rest goes to the timed benchmark program, e.g. --benchmark_filter=cost
set -euo pipefail
cd "$(dirname "$0")/.."

slowed=0 update_docs=0 cpus="" arguments=()
while [ $# -gt 0 ]; do
  case "$1" in
    --slowed) slowed=1 ;;
    --update-docs) update_docs=1 ;;
    --help | -h) sed -n '/^# usage:/,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    --cpus) [ $# -ge 2 ] || { echo "bench.sh: --cpus wants a list of cores (--cpus 2,3)" >&2; exit 2; }
      cpus=$2; shift ;;
    --cpus=*) cpus=${1#--cpus=} ;;
    *) arguments+=("$1") ;;
  esac
  shift
done
build=${QEL_BENCH_BUILD_DIR:-build/bench}
bin=$build/bin runs=$build/runs page=$build/speed-results.md picture=$build/speed-scaling.svg

if [ "$update_docs" = 1 ]; then
  [ "$slowed" = 0 ] && [ -z "$cpus" ] && [ ${#arguments[@]} -eq 0 ] ||
    { echo "bench.sh: --update-docs measures nothing and takes no other option" >&2; exit 2; }
  for file in "$page" "$picture"; do
    [ -s "$file" ] || { echo "bench.sh --update-docs: $file is missing: it comes from a full run of scripts/bench.sh" >&2; exit 2; }
  done
  cp "$page" docs/speed-results.md
  cp "$picture" docs/speed-scaling.svg
  echo "bench.sh: docs/speed-results.md and docs/speed-scaling.svg now hold the run of $(sed -n 's/^Machine: .*; //p' "$page")"
  exit 0
fi

bash scripts/setup.sh linux benchmarks
jobs=$(nproc 2>/dev/null || echo 2)
pinned=()
if [ -n "$cpus" ]; then
  taskset -c "$cpus" true 2>/dev/null || { echo "bench.sh: cannot pin to cores \"$cpus\" (taskset -c $cpus)" >&2; exit 2; }
  pinned=(taskset -c "$cpus")
fi
# The preset sets every option the figures depend on, whatever the folder held before.
mkdir -p "$build"
cmake --preset bench -B "$build" >"$build/bench-build.log" 2>&1 && cmake --build "$build" -j "$jobs" >>"$build/bench-build.log" 2>&1 ||
  { cat "$build/bench-build.log" >&2; echo "bench.sh: the build failed; Google Benchmark comes with Debian's libbenchmark-dev" >&2; exit 2; }
rm -rf "$runs"
mkdir -p "$runs/build" "$runs/callgrind"

# run NAME SECONDS COMMAND...: COMMAND, stopped by timeout past SECONDS and a
# margin (a program of bench/ also stops itself at its --time-limit, naming
# the stage it was at); what it printed and its exit status go to runs/NAME.*.
run() {
  local name=$1 seconds=$2 code=0
  shift 2
  echo "bench.sh: $name" >&2
  timeout --kill-after=10 "$((seconds + 15))" "$@" >"$runs/$name.out" 2>"$runs/$name.err" || code=$?
  if [ "$code" = 124 ] || [ "$code" = 137 ]; then
    echo "bench.sh: $name passed its time limit of $seconds s: stopped" >>"$runs/$name.err"
  fi
  echo "$code" >"$runs/$name.status"
}
# count NAME PLUGIN COUNTING SIZE_SECONDS: the notifications under callgrind,
# or with COUNTING "delivery" the event service alone.
count() {
  mkdir -p "$runs/callgrind/$1"
  run "callgrind/$1" 900 valgrind --tool=callgrind --instr-atstart=no --collect-atstart=no \
    --callgrind-out-file="$runs/callgrind/$1/notifications" --log-file="$runs/callgrind/$1/valgrind.log" \
    "$bin/notification_instructions" --plugin "$bin/$2" --counting "$3" --size-time-limit "$4" --time-limit 900
}

measured=QELPrtTRCrossHighlight.so
variants=()
if [ "$slowed" = 1 ]; then
  measured=QELPrtTRCrossHighlight_slowed.so
  run build/QELPrtTRCrossHighlight_slowed 600 cmake --build "$build" -j "$jobs" --target "${measured%.so}"
  [ "$(cat "$runs/build/${measured%.so}.status")" = 0 ] ||
    { cat "$runs/build/${measured%.so}".{out,err} >&2; echo "bench.sh: the slowed copy did not build" >&2; exit 2; }
else
  # The variants are not part of the tree's build, so that one whose patch no
  # longer applies stops nothing else: each is built here on its own.
  mapfile -t variants < <(cut -f1 "$build/speed-variants.txt")
  for target in "${variants[@]}"; do
    rm -f "$bin/$target.so"
    run "build/$target" 600 cmake --build "$build" -j "$jobs" --target "$target"
  done
fi

common=(--plugin "$bin/$measured" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true --benchmark_color=false --benchmark_out_format=json)
run notification_bench 900 "${pinned[@]}" "$bin/notification_bench" "${common[@]}" --time-limit 900 \
  --benchmark_out="$runs/notification_bench.json" --scaling-data "$runs/scaling-time.dat" "${arguments[@]}"
run host_service_bench 600 "${pinned[@]}" "$bin/host_service_bench" "${common[@]}" --time-limit 600 \
  --benchmark_out="$runs/host_service_bench.json"
run notification_memory 300 "${pinned[@]}" "$bin/notification_memory" --time-limit 300
run scenario_parser_memory 120 "$bin/scenario_parser_memory" --time-limit 120
run large_scenario 60 "$bin/large_scenario" --elements 100000
run qelhost_large 120 "${pinned[@]}" /usr/bin/time -f '%e %M' -o "$runs/qelhost_large.time" \
  "$bin/qelhost" "$runs/large_scenario.out"
run many_commands 600 "${pinned[@]}" "$bin/many_commands_bench" --qelhost "$bin/qelhost" --folder "$runs"

# Callgrind's counts are the same whatever else the machine does: all at
# once, as many at a time as there are cores. A variant is given 90 s a
# size, so that one that runs away is stopped where it does.
count "${measured%.so}" "$measured" notifications 300 &
if [ "$slowed" = 0 ]; then
  count delivery "$measured" delivery 300 &
  for target in "${variants[@]}"; do
    [ -e "$bin/$target.so" ] || continue
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
    count "$target" "$target.so" notifications 90 &
  done
fi
wait

report=(--runs "$runs" --build "$build" --measured "$measured")
[ -z "$cpus" ] || report+=(--pinned "$cpus")
[ "$slowed" = 1 ] || report+=(--variants "$build/speed-variants.txt")
# The page and the plot are of full runs of the real command only.
if [ "$slowed" = 0 ] && [ ${#arguments[@]} -eq 0 ]; then
  rm -f "$page" "$picture"
  report+=(--page "$page" --picture "$picture")
fi
exec "$bin/speed_report" "${report[@]}"
