#!/bin/sh
# The fault keywords that qelhost --help lists from the fault table, as a
# libFuzzer dictionary for the byte-driven harness, whose inputs name faults
# by keyword: each with the byte that ends it there.
#   fault-dictionary.sh QELHOST OUTPUT
set -eu
if [ "$#" -ne 2 ]; then
  echo "usage: fault-dictionary.sh QELHOST OUTPUT" >&2
  exit 2
fi
help=$("$1" --help)
printf '%s\n' "$help" | sed -n '/^The faults:/,/^$/p' |
  awk '/^  [a-z]/ { print "\"" $1 "\\x00\"" }' >"$2"
if [ ! -s "$2" ]; then
  echo "fault-dictionary.sh: $1 --help lists no faults under \"The faults:\"" >&2
  exit 1
fi
echo "fault-dictionary.sh: $(wc -l <"$2") fault keywords in $2"
