#!/bin/sh
# The Wine session's set-up and clean-up, as CTest tests:
#   wine-session.sh start|stop PREFIX STATE_FOLDER
# start: starts one persistent wineserver for PREFIX, the prefix that the
# build's emulator wrapper (cmake/wine-emulator.sh) uses, and makes the prefix
# with wineboot. A server already running for the prefix is used as it is.
# stop: stops the server, if start started it.
set -eu
if [ "$#" -ne 3 ]; then
  echo "usage: wine-session.sh start|stop PREFIX STATE_FOLDER" >&2
  exit 2
fi
action=$1
WINEPREFIX=$2
state=$3
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
started="$state/wineserver-started"
case $action in
  start)
    mkdir -p "$WINEPREFIX" "$state"
    rm -f "$started"
    # The server and the services wineboot starts outlive this test, so
    # they keep none of its output open: CTest would wait for them.
    if wineserver -p </dev/null >/dev/null 2>&1; then
      : >"$started"
    fi
    if ! wine wineboot --init </dev/null >"$state/wineboot.log" 2>&1; then
      echo "wine-session: wineboot could not make the Wine prefix $WINEPREFIX:" >&2
      cat "$state/wineboot.log" >&2
      exit 1
    fi
    # The emulator wrapper's first run in the prefix sets it up for the
    # tests (no debugger on a crash), here before any test runs.
    if ! sh "$(dirname "$0")/../wine-emulator.sh" "$WINEPREFIX" reg query \
        'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger \
        </dev/null >"$state/aedebug.log" 2>&1; then
      echo "wine-session: the emulator wrapper could not set up $WINEPREFIX:" >&2
      cat "$state/aedebug.log" >&2
      exit 1
    fi
    echo "wine-session: Wine is up for $WINEPREFIX"
    ;;
  stop)
    if [ -f "$started" ]; then
      rm -f "$started"
      wineserver -k </dev/null >/dev/null 2>&1 || true
    fi
    ;;
  *)
    echo "wine-session: unknown action \"$action\": start or stop" >&2
    exit 2
    ;;
esac
