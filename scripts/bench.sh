#!/usr/bin/env bash
# Builds the benchmarks (bench preset: g++, Release, no tests) and runs them:
# the cost of a selection change against the host calls it must make, timed;
# the command's time per insertion from 10^3 to 10^6 entries beside the
# baseline's; the memory of a notification that highlights 10^6 and 2^20 + 1
# elements; qelhost on a generated model of 100 000 elements, and with K
# commands made and ended for K up to 10^5; the same notifications counted in
# instructions under callgrind; and the proof that the targets catch a slower
# command: each variant of bench/variants/, counted the same way, must miss at
# least one target. Apart from the plug-in, what its figures stand on: the
# growth of the stand-in's host services, in time and, for event delivery, in
# instructions, and the scenario parser's peak heap. Each table says what it
# guards.
# A full run of the real command writes its figures, dated, to
# speed-results.md and the scaling to speed-scaling.svg (gnuplot), both in the
# build folder; tracked files change only with --update-docs.
# Exit status 1 when a target is not met, a variant is not caught or a time
# limit passes; 2 when nothing could be measured.
#
# usage: scripts/bench.sh [--slowed] [--cpus LIST] [--time-limit SECONDS] [BENCHMARK_ARGUMENT...]
#        scripts/bench.sh --update-docs
#   --slowed      measure the deliberately slowed copy of the command instead:
#                 it must miss the instruction targets, and the script exits 1
#   --cpus LIST   run every timed measurement pinned to these cores (taskset -c
#                 LIST, e.g. 2,3 or 4-7); by default nothing is pinned
#   --time-limit SECONDS
#                 the whole run's limit (default 1800); each program has its own
#                 too, and one stopped at it names the benchmark and the size
#   --update-docs measure nothing: copy the last full run's figures and plot
#                 from the build folder to docs/speed-results.md and
#                 docs/speed-scaling.svg
#   --help        this text
#   the rest goes to the timed benchmark program, e.g. --benchmark_filter=cost
set -euo pipefail
cd "$(dirname "$0")/.."

slowed=0
update_docs=0
cpus=""
run_limit=1800
benchmark_arguments=()
while [ $# -gt 0 ]; do
  case "$1" in
    --slowed) slowed=1 ;;
    --update-docs) update_docs=1 ;;
    --help | -h)
      sed -n '/^# usage:/,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'
      exit 0
      ;;
    --cpus | --time-limit)
      [ $# -ge 2 ] || { echo "bench.sh: $1 wants a value (--cpus 2,3, --time-limit 1800)" >&2; exit 2; }
      if [ "$1" = --cpus ]; then cpus=$2; else run_limit=$2; fi
      shift
      ;;
    --cpus=*) cpus=${1#--cpus=} ;;
    --time-limit=*) run_limit=${1#--time-limit=} ;;
    *) benchmark_arguments+=("$1") ;;
  esac
  shift
done
if ! [[ "$run_limit" =~ ^[1-9][0-9]*$ ]]; then
  echo "bench.sh: --time-limit wants a whole number of seconds above 0, not \"$run_limit\"" >&2
  exit 2
fi
build=${QEL_BENCH_BUILD_DIR:-build/bench}
results="$build/speed-results.md"
picture="$build/speed-scaling.svg"

if [ "$update_docs" = 1 ]; then
  if [ "$slowed" = 1 ] || [ -n "$cpus" ] || [ ${#benchmark_arguments[@]} -gt 0 ]; then
    echo "bench.sh: --update-docs measures nothing and takes no other option" >&2
    exit 2
  fi
  for file in "$results" "$picture"; do
    if [ ! -s "$file" ]; then
      echo "bench.sh --update-docs: $file is missing: it comes from a full run of scripts/bench.sh" >&2
      exit 2
    fi
  done
  cp "$results" docs/speed-results.md
  cp "$picture" docs/speed-scaling.svg
  echo "bench.sh: docs/speed-results.md and docs/speed-scaling.svg now hold the run of" \
    "$(sed -n 's/^Machine: .*; //p' "$results")"
  exit 0
fi

# Counted from here: the set-up and the build are part of the run.
deadline=$((SECONDS + run_limit))

bash scripts/setup.sh linux benchmarks

jobs=$(nproc 2>/dev/null || echo 2)

# The build is never pinned; only what is timed is.
pinned=()
if [ -n "$cpus" ]; then
  if ! taskset -c "$cpus" true 2>/dev/null; then
    echo "bench.sh: cannot pin to cores \"$cpus\" (taskset -c $cpus)" >&2
    exit 2
  fi
  pinned=(taskset -c "$cpus")
fi

status=0
note() { status=1; echo "$*"; }

# limited SECONDS WHAT COMMAND...: runs COMMAND with the nearer of SECONDS
# and the run's own deadline. A program of bench/ given --time-limit stops
# itself first and names its stage; timeout is the backstop for the rest, a
# hang included, and its failure names WHAT. Status 3 when a limit passed.
limited() {
  local seconds=$1 what=$2 left=$((deadline - SECONDS))
  shift 2
  if [ "$left" -le 0 ]; then
    echo "bench.sh: the run's time limit of $run_limit s passed before $what" >&2
    return 3
  fi
  [ "$seconds" -le "$left" ] || seconds=$left
  local code=0
  timeout --kill-after=10 "$((seconds + 15))" "$@" || code=$?
  if [ "$code" = 124 ] || [ "$code" = 137 ]; then
    echo "bench.sh: $what passed its time limit of $seconds s: stopped" >&2
    return 3
  fi
  return "$code"
}
# What a program may take at most, by the nearer of its own share and the run's deadline.
share() {
  local left=$((deadline - SECONDS))
  if [ "$1" -lt "$left" ]; then echo "$1"; else echo "$((left > 1 ? left : 1))"; fi
}
# run_limited SHARE WHAT COMMAND...: runs a program of bench/, COMMAND, within
# its share of the run (limited), and passes it that limit as --time-limit.
run_limited() {
  local limit what=$2
  limit=$(share "$1")
  shift 2
  limited "$limit" "$what" "$@" --time-limit "$limit"
}

# The preset sets every option the figures depend on, whatever the folder held before.
build_status=0
log=$(limited 1200 "the build" bash -c \
  "cmake --preset bench -B '$build' && cmake --build '$build' -j '$jobs'" 2>&1) || build_status=$?
if [ "$build_status" != 0 ]; then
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
variants="$build/speed-variants.txt"
if [ ! -s "$variants" ]; then
  echo "bench.sh: $variants lists no variant: the configure of bench/ did not run" >&2
  exit 2
fi

# The variants are not part of the tree's build, so that one whose patch no
# longer applies stops nothing else: each is built on its own here, and one
# that does not build is not caught (its log says why, naming it).
variant_log() { echo "$build/variant-builds/$1.log"; }
build_variant() {
  mkdir -p "$build/variant-builds"
  limited 600 "the build of $1" cmake --build "$build" -j "$jobs" --target "$1" \
    >"$(variant_log "$1")" 2>&1
}
# Why a variant did not build, in a line: the patch's own message when it did
# not apply (CMake wraps it), else the compiler's first error.
why_not_built() {
  local log why
  log=$(variant_log "$1")
  why=$(sed -n '/^CMake Error/,/^$/{/^CMake Error/d;p}' "$log" | tr -s ' \n' '  ' | sed 's/^ //; s/ $//')
  [ -n "$why" ] || why=$(grep -m1 'error:' "$log" || true)
  echo "${why:-see $log}"
}
if [ "$slowed" = 1 ]; then
  measured=$slowed_plugin
  if ! build_variant "${slowed_plugin%.so}"; then
    cat "$(variant_log "${slowed_plugin%.so}")" >&2
    echo "bench.sh: the slowed copy did not build" >&2
    exit 2
  fi
else
  while IFS=$'\t' read -r target _; do
    rm -f "$(variant_log "$target").failed"
    if ! build_variant "$target" </dev/null; then
      touch "$(variant_log "$target").failed"
      # Never a copy left by an earlier build counted in its place.
      rm -f "$build/bin/$target.so"
    fi
  done <"$variants"
fi

# A full run of the real command replaces the last one's page and plot; any other leaves them.
full_run=0
if [ "$slowed" = 0 ] && [ ${#benchmark_arguments[@]} -eq 0 ]; then
  full_run=1
  rm -f "$results" "$picture"
fi

# Everything printed from here on is also the run's results file.
output="$build/bench-output.md"
exec 3>&1
exec > >(tee "$output")
tee_pid=$!

echo "Machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'), $jobs CPUs," \
  "$(awk '/MemTotal/ {printf "%.0f GiB", $2 / 1048576}' /proc/meminfo); $(date -u '+%Y-%m-%d %H:%M UTC')"
echo "Build: $build, $("$compiler" --version | head -n1), $build_type, $(cached CMAKE_CXX_FLAGS) $(cached CMAKE_CXX_FLAGS_RELEASE);" \
  "measured: $measured; pinned to: ${cpus:-nothing}"

# benchmark_report SECONDS NAME HEADING ARGUMENT...: a Google Benchmark
# program of bench/ on the measured plug-in, its full report kept in
# $build/NAME.txt and its summary tables, which come last in it, shown under
# HEADING; a target it misses, or its time limit passing, fails the run.
benchmark_report() {
  local seconds=$1 name=$2 heading=$3 code=0
  local report="$build/$name.txt"
  shift 3
  run_limited "$seconds" "$name" "${pinned[@]}" "$build/bin/$name" --plugin "$build/bin/$measured" \
    --benchmark_repetitions=5 --benchmark_report_aggregates_only=true --benchmark_color=false \
    "$@" >"$report" 2>&1 || code=$?
  echo
  echo "## $heading (full report: $report)"
  if [ "$code" = 3 ]; then
    grep -h 'time limit\|its limit' "$report" || true
    note "$name was stopped at its time limit: its targets are NOT met."
  elif [ "$code" -gt 1 ]; then
    cat "$report" >&2
    exit "$code"
  else
    [ "$code" = 0 ] || status=1
    sed -n '/^Guards/,$p' "$report"
  fi
}

# own_table SHARE NAME COMMAND...: a program of bench/ that prints its own
# tables; a target it misses, or its time limit passing, fails the run.
own_table() {
  local name=$2 code=0
  run_limited "$1" "$name" "${@:3}" || code=$?
  [ "$code" -le 1 ] || [ "$code" = 3 ] || exit "$code"
  [ "$code" = 0 ] || note "($name: a target NOT met, or stopped at its time limit.)"
}

time_data="$build/scaling-time.dat"
rm -f "$time_data"
benchmark_report 900 notification_bench \
  "The plug-in: a notification against its floor, and its scaling" \
  --scaling-data "$time_data" "${benchmark_arguments[@]}"

benchmark_report 600 host_service_bench "The stand-in's own: the host services' growth, in time"

echo
echo "## The plug-in: memory of a notification that highlights 10^6 and 2^20 + 1 elements"
echo
echo "Guards the plug-in's list of paths: one pointer per highlighted entry, its storage kept from"
echo "one notification to the next; the other rows are the whole process's, nearly all the"
echo "stand-in's, for scale."
echo
own_table 300 notification_memory "${pinned[@]}" "$build/bin/notification_memory"

echo
echo "## The host program's own: the scenario parser's peak heap, per input byte and per element"
echo
echo "Guards qelhost, not the plug-in: a scenario's memory grows with its text, so that a large"
echo "model can be run at all."
echo
own_table 120 scenario_parser_memory "$build/bin/scenario_parser_memory"

echo
echo "## The plug-in in qelhost: a generated model of 100 000 elements"
echo
echo "Guards the plug-in as the host program runs it on a large model: within its time limit, with"
echo "its wall time and peak memory for scale."
echo
scenario="$build/large.scenario"
qelhost_status=0
limited 60 "large_scenario --elements 100000" "$build/bin/large_scenario" --elements 100000 \
  >"$scenario" || qelhost_status=$?
if [ "$qelhost_status" = 0 ]; then
  limited 120 "qelhost on $(basename "$scenario") (100 000 elements)" \
    "${pinned[@]}" /usr/bin/time -f '%e %M' -o "$build/qelhost.time" "$build/bin/qelhost" \
    "$scenario" >/dev/null || qelhost_status=$?
fi
if [ "$qelhost_status" = 3 ]; then
  note "qelhost on 100 000 elements was stopped at its time limit: NOT met."
elif [ "$qelhost_status" != 0 ]; then
  exit 2
else
  read -r seconds kilobytes <"$build/qelhost.time"
  echo "| run | wall time | peak resident memory |"
  echo "|---|---:|---:|"
  echo "| qelhost $(basename "$scenario"): 100 000 elements, 11 steps, up to 99 000 highlighted |" \
    "${seconds} s | $((kilobytes / 1024)) MiB |"
fi

echo
echo "## The plug-in in qelhost: K commands made and then ended, each by a bare \"end\""
echo
echo "Guards that making and ending a command costs the same however many came before: the"
echo "plug-in's command and subscription, and qelhost's finding of the live command."
echo
# The median of $2 runs, less the median of a run with one command: the
# start-up, two processes of qelhost, weighs most on the smallest K, so it
# and the small runs are taken over more runs than the largest. Status 3 when
# a run passed its time limit.
seconds_of_run() {
  local runs=() run start code
  for ((run = 0; run < $2; run++)); do
    start=$EPOCHREALTIME
    code=0
    limited 60 "qelhost on $(basename "$1") (K = $3), run $((run + 1))" \
      "${pinned[@]}" "$build/bin/qelhost" "$1" >/dev/null || code=$?
    [ "$code" = 0 ] || return "$code"
    runs+=("$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN {printf "%.6f", b - a}')")
  done
  printf '%s\n' "${runs[@]}" | sort -g | sed -n "$(($2 / 2 + 1))p"
}
commands_status=0
limited 30 "many_commands_scenario 1" "$build/bin/many_commands_scenario" 1 \
  >"$build/commands-1.scenario" || commands_status=$?
if [ "$commands_status" = 0 ]; then
  startup=$(seconds_of_run "$build/commands-1.scenario" 15 1) || commands_status=$?
fi
echo "| K | steps | wall time, less start-up | per step |"
echo "|---:|---:|---:|---:|"
fit_points=""
for commands in 1000 10000 100000; do
  [ "$commands_status" = 0 ] || break
  limited 30 "many_commands_scenario $commands" "$build/bin/many_commands_scenario" "$commands" \
    >"$build/commands-$commands.scenario" || { commands_status=$?; break; }
  repeats=$((commands == 100000 ? 3 : 9))
  total=$(seconds_of_run "$build/commands-$commands.scenario" "$repeats" "$commands") ||
    { commands_status=$?; break; }
  # The table's row, then the time less start-up as the fit reads it.
  { IFS= read -r row && read -r less_startup; } < <(
    awk -v k="$commands" -v t="$total" -v s="$startup" 'BEGIN {
      w = t - s; printf "| %d | %d | %.3f s | %.2f µs |\n", k, 2 * k, w, w / (2 * k) * 1e6; print w }')
  echo "$row"
  fit_points+="$commands $less_startup"$'\n'
done
[ "$commands_status" = 0 ] || [ "$commands_status" = 3 ] || exit 2
# The slope of log time against log K: 1 when each step costs the same, 2 when it grows with K.
commands_exponent=$(printf '%s' "$fit_points" | awk '$2 > 0 {
    x = log($1); y = log($2); n++; sx += x; sy += y; sxx += x * x; sxy += x * y }
  END { if (n < 2) print "none"; else printf "%.3f", (n * sxy - sx * sy) / (n * sxx - sx * sx) }')
echo
if [ "$commands_status" = 0 ] && [ "$commands_exponent" != none ] &&
  awk -v e="$commands_exponent" 'BEGIN {exit !(e <= 1.1)}'; then
  echo "Time grows as K^$commands_exponent from K = 1 000 to 100 000, at most K^1.10 (linear): met."
else
  note "Time grows as K^$commands_exponent from K = 1 000 to 100 000, at most K^1.10 (linear): NOT met."
fi

# Callgrind counts the notifications; the counts are the same on every run,
# whatever else the machine does, so the plug-in, every variant and the
# stand-in's event delivery are counted at once, as many at a time as there
# are cores. A count is named by the plug-in's file, or "delivery".
counted_dir() { echo "$build/callgrind/${1%.so}"; }
# start_count NAME SIZE_LIMIT: the plug-in NAME's notifications, or with NAME
# "delivery" the event service alone (the measured plug-in loaded, not called).
start_count() {
  local name=$1 size_limit=$2 folder file=$1 counting=notifications
  if [ "$name" = delivery ]; then file=$measured counting=delivery; fi
  folder=$(counted_dir "$name")
  rm -rf "$folder"
  mkdir -p "$folder"
  (
    code=0
    run_limited 900 "notification_instructions --plugin $file --counting $counting" \
      valgrind --tool=callgrind --instr-atstart=no --collect-atstart=no \
      --callgrind-out-file="$folder/notifications" --log-file="$folder/valgrind.log" \
      "$build/bin/notification_instructions" --plugin "$build/bin/$file" \
      --counting "$counting" --size-time-limit "$size_limit" >/dev/null 2>"$folder/stderr" ||
      code=$?
    echo "$code" >"$folder/status"
  ) &
  counts+=($!)
}
counts=()
# Waits while every core runs a count.
wait_for_a_core() {
  local running pid
  while :; do
    running=()
    for pid in "${counts[@]}"; do
      if kill -0 "$pid" 2>/dev/null; then running+=("$pid"); fi
    done
    [ "${#running[@]}" -ge "$jobs" ] || return 0
    sleep 1
  done
}
# What stopped a count, as the program or limited said it.
why_stopped() {
  local why
  why=$(grep -h 'time limit\|its limit' "$(counted_dir "$1")/stderr" | head -n1 |
    sed 's/^[^:]*: //; s/: stopped$//')
  echo "${why:-stopped at a time limit}"
}
# Prints the report on a count (start_count's NAME); status 0 when every
# target is met, 1 when one is not or the count was stopped, 2 when it could
# not be read. Leaves in count_stopped what stopped the count, empty when
# nothing did.
report_count() {
  local file=$1 folder code dump
  folder=$(counted_dir "$1")
  code=$(cat "$folder/status")
  count_stopped=""
  local stopped=()
  if [ "$code" = 3 ]; then
    count_stopped=$(why_stopped "$file")
    stopped=(--stopped "$count_stopped")
  elif [ "$code" != 0 ]; then
    cat "$folder/stderr" "$folder/valgrind.log" >&2
    return 2
  fi
  # None at all when the run's deadline had passed before the count began.
  local dumps=()
  for dump in "$folder"/notifications.*; do
    [ ! -e "$dump" ] || dumps+=("$dump")
  done
  local counted=(--plugin-object "$file" --scaling-data "$folder/scaling.dat")
  [ "$file" != delivery ] || counted=(--counting delivery)
  "$build/bin/instruction_report" "${counted[@]}" --verdicts "$folder/verdicts" \
    "${stopped[@]}" "${dumps[@]}"
}

echo
echo "## The plug-in: the same notifications in instructions (callgrind), $measured"
echo
variants_counted=0
if ! command -v valgrind >/dev/null; then
  note "valgrind is not installed (Debian's valgrind): the instruction targets are NOT checked."
else
  # A generous limit per size for the measured build; a variant is stopped
  # sooner, at the size where its own code runs away.
  wait_for_a_core
  start_count "$measured" 300
  if [ "$slowed" = 0 ]; then
    wait_for_a_core
    start_count delivery 300
    while IFS=$'\t' read -r target _; do
      variants_counted=$((variants_counted + 1))
      [ ! -e "$(variant_log "$target").failed" ] || continue
      wait_for_a_core
      start_count "$target.so" 90
    done <"$variants"
  fi
  for pid in "${counts[@]}"; do wait "$pid" || true; done
  instruction_status=0
  report_count "$measured" || instruction_status=$?
  [ "$instruction_status" -le 1 ] || exit "$instruction_status"
  [ "$instruction_status" = 0 ] || status=1
fi

# The proof that the targets can fail: every variant must miss at least one.
if [ "$variants_counted" -gt 0 ]; then
  echo
  echo "## The proof that the targets catch a slower command: each variant, counted the same way"
  echo
  echo "| variant | what it changes | targets it misses | caught |"
  echo "|---|---|---|---|"
  uncaught=()
  while IFS=$'\t' read -r target what; do
    file=$target.so
    if [ -e "$(variant_log "$target").failed" ]; then
      echo "| $target | $what | not measured: it did not build: $(why_not_built "$target") | NOT caught |"
      uncaught+=("$target")
      continue
    fi
    variant_status=0
    report_count "$file" >"$(counted_dir "$file")/report" || variant_status=$?
    [ "$variant_status" -le 1 ] || exit 2
    missed=$(awk -F'\t' '$2 == "NOT met" {printf "%s%s", sep, $1; sep = "; "}' \
      "$(counted_dir "$file")/verdicts")
    measured_in_full=1
    if [ -n "$count_stopped" ]; then
      missed+=" (stopped: $count_stopped)"
      # Stopped at a size by its own limit, the variant ran away there; stopped
      # by the run's deadline, it was not measured and proves nothing.
      [[ "$count_stopped" == *"took longer than its limit"* ]] || measured_in_full=0
    fi
    if [ "$variant_status" = 1 ] && [ -n "$missed" ] && [ "$measured_in_full" = 1 ]; then
      echo "| ${file%.so} | $what | $missed | caught |"
    elif [ "$measured_in_full" = 0 ]; then
      echo "| ${file%.so} | $what | not measured: $count_stopped | NOT caught |"
      uncaught+=("${file%.so}")
    else
      echo "| ${file%.so} | $what | none | NOT caught |"
      uncaught+=("${file%.so}")
    fi
  done <"$variants"
  echo
  echo "(Each variant's full report: $build/callgrind/<variant>/report.)"
  if [ ${#uncaught[@]} -gt 0 ]; then
    note "NOT caught: ${uncaught[*]}: the targets no longer catch that fault."
  else
    echo "Every variant misses at least one target: caught."
  fi
fi

if [ "$slowed" = 0 ] && command -v valgrind >/dev/null; then
  echo
  echo "## The stand-in's own: event delivery in instructions (callgrind)"
  echo
  delivery_status=0
  report_count delivery || delivery_status=$?
  [ "$delivery_status" -le 1 ] || exit "$delivery_status"
  [ "$delivery_status" = 0 ] || status=1
fi

# The results, and the picture of the scaling, are of full runs of the real command only.
instruction_data="$(counted_dir "$measured")/scaling.dat"
echo
if [ "$full_run" = 0 ]; then
  echo "(A run of the slowed copy, or with arguments for the timed program: $results and" \
    "$picture are left as they were.)"
elif [ ! -s "$time_data" ] || [ ! -s "$instruction_data" ]; then
  note "The scaling was not measured in full: $picture is NOT drawn."
elif ! command -v gnuplot >/dev/null; then
  note "gnuplot is not installed (Debian's gnuplot-nox): $picture is NOT drawn."
else
  # One line per size: entries, the command's and the baseline's time, then their instructions.
  awk 'FNR == NR { if ($1 !~ /^#/) counted[$1] = $2 " " $3; next }
       $1 !~ /^#/ && ($1 in counted) { print $1, $2, $3, counted[$1] }' \
    "$instruction_data" "$time_data" >"$build/scaling.dat"
  if limited 60 gnuplot gnuplot -e "data='$build/scaling.dat'; picture='$picture';" \
    -e "stamp='$(date -u '+%Y-%m-%d'), $jobs CPUs'" bench/speed-scaling.gnuplot; then
    echo "The scaling, drawn: $picture"
  else
    note "gnuplot failed: $picture is NOT drawn."
  fi
fi

echo
if [ "$status" = 0 ]; then
  echo "bench.sh: every target met."
else
  echo "bench.sh: some targets NOT met (exit status 1)."
fi
# The copy to the output file is whole once tee has seen the end of it.
exec >&3 3>&-
wait "$tee_pid" || true
if [ "$full_run" = 1 ]; then
  {
    echo "# Speed: the figures of the last full run of scripts/bench.sh"
    echo
    echo "Written by scripts/bench.sh into its build folder at the end of each full run of the real"
    echo "command, and copied here by \`scripts/bench.sh --update-docs\`; [speed.md](speed.md)"
    echo "explains the tables and their targets."
    if [ "$status" = 0 ]; then
      echo "This run met every target."
    else
      echo "This run did NOT meet every target (exit status 1)."
    fi
    echo
    cat "$output"
  } >"$results"
fi
exit "$status"
