#!/bin/sh
# Runs a Windows program under Wine: wine-emulator.sh PREFIX PROGRAM [ARGUMENTS...]
# The prefix belongs to the build.
#
# Where Windows refuses a load (error 127) because an import is not exported,
# or an export forwards to a DLL or a name that is not there, Wine's loader
# binds the import to a stub and the load succeeds. So the loader's messages
# are kept and read once the program has ended: a run that needed a stub, or
# met a forwarder that leads nowhere, fails with exit status 125 and names
# each import. Otherwise its exit status is the program's. Its standard error
# is the program's, without Wine's messages, passed on when it ends.
set -e
if [ "$#" -lt 2 ]; then
  echo "usage: wine-emulator.sh PREFIX PROGRAM [ARGUMENTS...]" >&2
  exit 2
fi
WINEPREFIX=$1
shift
export WINEPREFIX
# Nothing of Wine's but its loader's errors and warnings.
export WINEDEBUG=-all,err+module,warn+module
# No Mono or Gecko install prompts when the prefix is first made.
export WINEDLLOVERRIDES="mscoree,mshtml="

# An unhandled exception ends the process with the exception's code, as on
# a Windows machine without a debugger: the prefix's AeDebug entry names a
# debugger that is not there, so Wine's own (winedbg) never starts, whose end
# of the process gave any exit status, 0 among them. Set once per prefix;
# the first run makes the prefix.
no_debugger="$WINEPREFIX/qel-no-debugger"
if [ ! -f "$no_debugger" ]; then
  # A first start that makes the prefix has been seen to fail half-way on a
  # loaded machine, leaving a prefix Wine does not finish: one this run made
  # is made again, twice at most.
  made_here=no
  [ -e "$WINEPREFIX" ] || made_here=yes
  tries=0
  until words=$(wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' \
      /v Debugger /t REG_SZ /d qel-no-debugger.exe /f </dev/null 2>&1); do
    tries=$((tries + 1))
    if [ "$tries" -ge 3 ] || [ "$made_here" = no ]; then
      printf '%s\n' "wine-emulator: cannot set the AeDebug entry of $WINEPREFIX:" "$words" >&2
      exit 125
    fi
    wineserver -k 2>/dev/null || true
    rm -rf "$WINEPREFIX"
  done
  : >"$no_debugger"
fi

# Standard error goes to a file, not a pipe: the services a first run starts
# keep it open long after the program has ended. The file is unlinked at
# once and read through this script's descriptor, so that nothing is left
# however the script ends. Standard output and input are the program's own.
# The program runs as a child that dies with this script, even by SIGKILL,
# and gets the signals that end it.
log=$(mktemp "$WINEPREFIX-stderr.XXXXXX")
exec 4>"$log" 5<"$log"
rm -f "$log"
exec 3<&0
setpriv --pdeathsig KILL env --default-signal wine "$@" 0<&3 2>&4 3<&- 4>&- 5<&- &
program=$!
exec 3<&- 4>&-
# A signal that would end this script is passed on, and raised again once
# the program has ended, so that the caller sees what it would see without
# the script.
stopped_by=""
for signal in HUP INT TERM; do
  trap "stopped_by=$signal; kill -$signal $program 2>/dev/null || true" "$signal"
done
# A wait that a signal interrupts returns before the program has ended. The
# shell's own word on how the program ended is not the program's.
while :; do
  status=0
  wait "$program" 2>/dev/null || status=$?
  kill -0 "$program" 2>/dev/null || break
done

# The loader's words for an import bound to a stub, by name or by ordinal,
# and for a forwarder whose DLL or name it could not find.
refused=$(sed -n -E \
  -e 's/^[0-9a-f]+:warn:module:import_dll No implementation for (.*) imported from L"(.*)", setting to .*$/  \2 imports \1: no implementation, bound to a stub/p' \
  -e "s/^[0-9a-f]+:err:module:find_forwarded_export module not found for forward '([^']*)' used by L\"([^\"]*)\".*$/  \\2 forwards an export to \\1: no such DLL/p" \
  -e "s/^[0-9a-f]+:err:module:find_forwarded_export function not found for forward '([^']*)' used by L\"([^\"]*)\".*$/  \\2 forwards an export to \\1: no such export/p" \
  /dev/fd/5 | sed 's/\\\\/\\/g')
sed -E '/^[0-9a-f]+:(err|warn):module:/d' /dev/fd/5 >&2
if [ -n "$refused" ]; then
  printf '%s\n' "wine-emulator: $1 (exit status $status): Windows would refuse what this run loaded (error 127), which Wine let through:" "$refused" >&2
  exit 125
fi
if [ -n "$stopped_by" ]; then
  trap - "$stopped_by"
  kill "-$stopped_by" $$
fi
exit "$status"
