#!/bin/sh
# One harness fuzzed for a time, as a CTest test:
#   fuzz.sh FUZZER CORPUS WORK FINDINGS [LIBFUZZER_OPTIONS...]
# runs FUZZER for QEL_FUZZ_SECONDS (default 60) over the stored CORPUS, new
# inputs going to the scratch folder WORK, emptied first, and prints the
# count of inputs run and added. A failure keeps its log and any failing
# input in FINDINGS and fails the test.
set -u
if [ "$#" -lt 4 ]; then
  echo "usage: fuzz.sh FUZZER CORPUS WORK FINDINGS [LIBFUZZER_OPTIONS...]" >&2
  exit 2
fi
fuzzer=$1
corpus=$2
work=$3
findings=$4
shift 4
seconds=${QEL_FUZZ_SECONDS:-60}
harness=$(basename "$corpus")

rm -rf "$work"
mkdir -p "$work/inputs"
status=0
(cd "$work" && "$fuzzer" "$@" -max_total_time="$seconds" -print_final_stats=1 \
   -artifact_prefix="$work/" "$work/inputs" "$corpus" >"$work/$harness.log" 2>&1) || status=$?
grep -E '^(stat::number_of_executed_units|stat::new_units_added)' "$work/$harness.log" || true
if [ "$status" -ne 0 ] || ls "$work"/crash-* "$work"/leak-* "$work"/timeout-* >/dev/null 2>&1; then
  # Kept outside the scratch folder, which the next run empties.
  mkdir -p "$findings"
  cp "$work/$harness.log" "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$findings"/ 2>/dev/null || true
  grep -E '^(==|SUMMARY)' "$work/$harness.log" | head -20 || true
  echo "fuzzing $harness failed (status $status); its log and any failing input are in $findings:"
  ls "$findings"
  exit 1
fi
rm -rf "$work"
echo "$harness: no failure in ${seconds}s"
