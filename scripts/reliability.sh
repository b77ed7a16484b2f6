#!/usr/bin/env bash
# The long checks: randomized validation against the reference model (fixed
# seeds and one drawn for this run), on Linux and under Wine on the plug-in
# in the host's ABI, valgrind memcheck on the default scenario, and each fuzz
# harness for a bounded time. Expects the gcc build (and the windows and
# windows-msvc builds, when present) that scripts/test.sh makes.
#
#   QEL_VALIDATE_STEPS   steps per validation run of the Linux build and of
#                        the plug-in in the host's ABI (default 200000)
#   QEL_WINE_STEPS       steps per validation run of the MinGW-w64 build (default 20000)
#   QEL_FUZZ_SECONDS     seconds per fuzz harness (default 60)
#   QEL_SEED             the drawn seed, to repeat a run
set -euo pipefail
cd "$(dirname "$0")/.."

steps=${QEL_VALIDATE_STEPS:-200000}
wine_steps=${QEL_WINE_STEPS:-20000}
fuzz_seconds=${QEL_FUZZ_SECONDS:-60}
drawn=${QEL_SEED:-$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')}
seeds="1 2 $drawn"

echo "== validation on Linux: $steps steps for each seed of: $seeds (drawn: $drawn)"
for seed in $seeds; do
  build/gcc/bin/qelhost --validate --seed "$seed" --steps "$steps"
done

if [ -x build/windows/bin/qelhost.exe ] && command -v wine >/dev/null 2>&1; then
  echo "== validation under Wine: $wine_steps steps for each seed of: 1 $drawn"
  for seed in 1 "$drawn"; do
    cmake/wine-emulator.sh "$PWD/build/windows/wineprefix" build/windows/bin/qelhost.exe \
      --validate --seed "$seed" --steps "$wine_steps"
  done
  msvc_plugin=build/windows-msvc/bin/QELPrtTRCrossHighlight.dll
  if [ -f "$msvc_plugin" ]; then
    echo "== validation of the plug-in in the host's ABI, under Wine: $steps steps for each seed of: 2 $drawn"
    for seed in 2 "$drawn"; do
      cmake/wine-emulator.sh "$PWD/build/windows-msvc/wineprefix" build/windows/bin/qelhost.exe \
        --validate --seed "$seed" --steps "$steps" --plugin "$msvc_plugin"
    done
  else
    echo "== validation in the host's ABI: left out, since the windows-msvc stage did not build it"
  fi
else
  echo "== validation under Wine: left out, since the windows stage did not build build/windows"
fi

# In this process: valgrind follows no child.
echo "== valgrind memcheck: the default scenario"
valgrind --quiet --leak-check=full --show-leak-kinds=definite,indirect,possible \
  --errors-for-leak-kinds=definite,indirect,possible --error-exitcode=3 \
  build/gcc/bin/qelhost --in-process >/dev/null
echo "no error, no leak"

echo "== fuzzing: ${fuzz_seconds}s for each harness"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc 2>/dev/null || echo 2)" \
  --target selection_run_fuzzer scenario_parser_fuzzer
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for harness in selection-run scenario-parser; do
  binary=build/fuzz/bin/${harness//-/_}_fuzzer
  options=()
  # A byte-driven run loads and unloads the plug-in, and the loader's own
  # blocks do not balance within one load: libFuzzer would then hunt for a
  # leak after nearly every input, at five times the cost of the input.
  # Leaks are still caught, by LeakSanitizer when the fuzzer ends.
  [ "$harness" = selection-run ] && options+=(-detect_leaks=0)
  # Its inputs name faults by keyword: the keywords, from the fault table by
  # way of --help, each with the byte that ends it, for libFuzzer to insert.
  if [ "$harness" = selection-run ]; then
    build/gcc/bin/qelhost --help | sed -n '/^The faults:/,/^$/p' |
      awk '/^  [a-z]/ { print "\"" $1 "\\x00\"" }' >"$work/faults.dict"
    options+=(-dict="$work/faults.dict")
  fi
  mkdir -p "$work/$harness"
  # New inputs go to the scratch folder; a failure leaves its input there.
  status=0
  (cd "$work" && "$OLDPWD/$binary" "${options[@]}" -max_total_time="$fuzz_seconds" \
     -print_final_stats=1 -artifact_prefix="$work/" "$work/$harness" \
     "$OLDPWD/fuzz/corpus/$harness" >"$work/$harness.log" 2>&1) || status=$?
  grep -E '^(stat::number_of_executed_units|stat::new_units_added)' "$work/$harness.log" || true
  if [ "$status" -ne 0 ] || ls "$work"/crash-* "$work"/leak-* "$work"/timeout-* >/dev/null 2>&1; then
    # Kept outside the scratch folder, which goes when the script ends.
    findings=build/fuzz/findings/$harness
    mkdir -p "$findings"
    cp "$work/$harness.log" "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$findings"/ \
      2>/dev/null || true
    grep -E '^(==|SUMMARY)' "$work/$harness.log" | head -20 || true
    echo "fuzzing $harness failed (status $status); its log and any failing input are in $findings:"
    ls "$findings"
    exit 1
  fi
  echo "$harness: no failure in ${fuzz_seconds}s"
done
