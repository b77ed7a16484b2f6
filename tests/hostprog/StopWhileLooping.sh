#!/bin/sh
# StopWhileLooping.sh SIGNAL STATUS STDOUT STDERR ACTUAL MARKER -- COMMAND...
# Runs COMMAND, qelhost on a plug-in that loops at step 4 of a scenario whose
# path holds MARKER; once the transcript shows step 4, sends qelhost SIGNAL.
# Then qelhost's exit status must be STATUS, its standard output and error
# the files STDOUT and STDERR, and no process of its child may be left. What
# it wrote stays in ACTUAL.stdout and ACTUAL.stderr. Where qelhost has words
# for the stop (STDERR not empty), its standard error ends with its verdict
# for STATUS, which is not part of STDERR; where it has none, with nothing.
set -u
signal=$1 expected_status=$2 expected_stdout=$3 expected_stderr=$4 actual=$5 marker=$6
shift 6
[ "${1:-}" = -- ] && shift
here=$(dirname "$0")
mkdir -p "$(dirname "$actual")"

# Not an earlier run's transcript, read before this run's is begun.
rm -f "$actual.stdout" "$actual.stderr"
# A background job starts with SIGINT ignored, and qelhost keeps what it
# finds ignored: the signals are given back their defaults.
env --default-signal "$@" >"$actual.stdout" 2>"$actual.stderr" &
pid=$!
tries=0
until grep -q '^step 4: ' "$actual.stdout" 2>/dev/null; do
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "qelhost ended before step 4:"
    cat "$actual.stderr"
    exit 1
  fi
  tries=$((tries + 1))
  if [ "$tries" -ge 1200 ]; then
    echo "qelhost did not reach step 4 in two minutes"
    kill -KILL "$pid"
    exit 1
  fi
  sleep 0.1
done
kill "-$signal" "$pid"
wait "$pid"
status=$?

failed=0
if [ "$status" -ne "$expected_status" ]; then
  echo "exit status $status, expected $expected_status"
  failed=1
fi
# What is compared of standard error: all of it, or all but the verdict.
cp "$actual.stderr" "$actual.stderr.words"
if [ -s "$expected_stderr" ]; then
  sed '$d' "$actual.stderr" >"$actual.stderr.words"
  verdict=$(tail -n 1 "$actual.stderr")
  case $verdict in
    "qelhost: verdict: "*" (exit status $expected_status)") ;;
    *)
      echo "standard error does not end with qelhost's verdict for exit status $expected_status"
      failed=1
      ;;
  esac
fi
for stream in stdout stderr; do
  eval "expected=\$expected_$stream"
  compared=$actual.$stream
  [ "$stream" = stderr ] && compared=$actual.stderr.words
  if ! cmp -s "$expected" "$compared"; then
    echo "$stream differs:"
    diff -u "$expected" "$compared"
    failed=1
  fi
done
sh "$here/LeftoverProcesses.sh" "$marker" || failed=1
exit "$failed"
