# Sourced by the scripts that run a Windows build's tests under Wine:
#   source scripts/wine-session.sh BUILD_FOLDER
# Starts one persistent wineserver for the prefix that the build's emulator
# wrapper (cmake/wine-emulator.sh) uses, stopped when the script exits, and
# makes the prefix with wineboot, so that no test pays for either. Every run
# of a program under test goes through the wrapper, which keeps Wine's loader
# messages and fails a run that Windows would have refused.
wine_build=$1
WINEPREFIX="$(cd "$wine_build" && pwd)/wineprefix"
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
# A server already running for this prefix is used as it is, and left running.
if wineserver -p </dev/null >/dev/null 2>&1; then
  trap 'wineserver -k 2>/dev/null || true' EXIT
fi
# Makes the prefix on the first run, and starts its services, which then
# stay up with the server. They keep the output they were started with open,
# so it is a file, not the pipe a test's output goes to.
if ! wine wineboot --init >"$wine_build/wineboot.log" 2>&1; then
  echo "wine-session: wineboot could not make the Wine prefix $WINEPREFIX:" >&2
  cat "$wine_build/wineboot.log" >&2
  exit 1
fi
