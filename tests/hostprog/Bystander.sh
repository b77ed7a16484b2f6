#!/bin/sh
# Bystander.sh -- PROGRAM [ARGUMENT...]
# Runs PROGRAM in a PID namespace made for the test, without a /proc of its
# own, beside a bystander process that is no part of the run, started there
# first (its id is 2, as ids of the plug-in's own namespace are): the
# program's exit status, or 99 with a word when the bystander did not
# outlive the run. Exit status 77 where the system makes no namespace.
[ "$1" = -- ] && shift
if [ -z "$QEL_IN_TEST_NAMESPACE" ]; then
  if unshare --pid --fork true 2>/dev/null; then
    QEL_IN_TEST_NAMESPACE=1 exec unshare --pid --fork sh "$0" -- "$@"
  elif unshare --user --map-root-user --pid --fork true 2>/dev/null; then
    QEL_IN_TEST_NAMESPACE=1 exec unshare --user --map-root-user --pid --fork sh "$0" -- "$@"
  fi
  exit 77
fi
sleep 300 &
bystander=$!
"$@"
status=$?
if ! kill -0 "$bystander" 2>/dev/null; then
  echo "Bystander.sh: the bystander process $bystander was ended by the run" >&2
  exit 99
fi
kill "$bystander"
exit "$status"
