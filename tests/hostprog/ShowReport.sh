#!/bin/sh
# ShowReport.sh REPORT -- PROGRAM [ARGUMENT...]
# Runs PROGRAM, its own output set aside in REPORT.stdout and REPORT.stderr,
# then prints REPORT, the file it was to write, or says that there is none;
# exits with PROGRAM's status.
report=$1
shift
[ "$1" = -- ] && shift
"$@" >"$report.stdout" 2>"$report.stderr"
status=$?
if [ -f "$report" ]; then
  cat "$report"
else
  echo "ShowReport.sh: no report at $report" >&2
fi
exit "$status"
