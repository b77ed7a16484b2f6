#!/bin/sh
# Clears the time that binutils' dlltool writes into the export directory
# of the object it makes (it reads no SOURCE_DATE_EPOCH), so that the same
# list makes the same table at any time:
#   clear-export-time.sh OBJDUMP OBJECT
# The directory opens the .edata section; its time is the word at offset 4.
set -eu
if [ "$#" -ne 2 ]; then
  echo "usage: clear-export-time.sh OBJDUMP OBJECT" >&2
  exit 2
fi
offset=$("$1" -h "$2" | awk '$2 == ".edata" { print $6 }')
if [ -z "$offset" ]; then
  echo "clear-export-time.sh: $2 has no .edata section" >&2
  exit 1
fi
printf '\000\000\000\000' | dd of="$2" bs=1 seek=$((0x$offset + 4)) conv=notrunc status=none
