#!/bin/sh
# Runs a Windows program under Wine: wine-emulator.sh PREFIX PROGRAM [ARGUMENTS...]
# The prefix belongs to the build. Wine's own diagnostics are silenced, so
# that what the program writes is all there is.
set -e
if [ "$#" -lt 2 ]; then
  echo "usage: wine-emulator.sh PREFIX PROGRAM [ARGUMENTS...]" >&2
  exit 2
fi
WINEPREFIX=$1
shift
export WINEPREFIX
export WINEDEBUG=-all
# No Mono or Gecko install prompts when the prefix is first made.
export WINEDLLOVERRIDES="mscoree,mshtml="
exec wine "$@"
