#!/bin/sh
# WithDescriptorNine.sh LOG -- PROGRAM [ARGUMENT...]
# Runs PROGRAM with descriptor 9 open on LOG, emptied first, as a build tool
# or CI runner leaves a log or a jobserver's pipe open to what it runs; then
# shows on standard error what reached LOG, and exits with PROGRAM's status.
log=$1
shift
[ "$1" = -- ] && shift
: >"$log" || exit 98
"$@" 9>>"$log"
status=$?
cat "$log" >&2
exit "$status"
