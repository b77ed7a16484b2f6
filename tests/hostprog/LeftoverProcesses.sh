#!/bin/sh
# LeftoverProcesses.sh MARKER
# Fails, naming them, while processes of a qelhost child are alive: those
# whose command line holds "--in-process" and MARKER, a path that one test
# alone uses. It gives them up to a minute to go first: the system ends a
# killed process, or under Wine a job's, at its own pace. A zombie is gone,
# only not yet reaped by whoever adopted it.
marker=$1
tries=0
while :; do
  left=""
  for file in $(grep -l -a -F -e "$marker" /proc/[0-9]*/cmdline 2>/dev/null); do
    folder=${file%/cmdline}
    grep -q -a -F -e --in-process "$file" 2>/dev/null || continue
    state=""
    while read -r key value; do
      [ "$key" = State: ] && state=${value%% *}
    done <"$folder/status" 2>/dev/null
    [ -z "$state" ] || [ "$state" = Z ] && continue
    left="$left  ${folder#/proc/}: $(tr '\0' ' ' <"$file" 2>/dev/null)
"
  done
  [ -z "$left" ] && exit 0
  tries=$((tries + 1))
  [ "$tries" -ge 600 ] && break
  sleep 0.1
done
printf 'processes of the child left over:\n%s' "$left"
exit 1
