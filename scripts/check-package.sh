#!/usr/bin/env bash
# Packs a configured and built folder as a ZIP with CPack, checks the ZIP's
# layout against what an integrator expects, and runs the packed host program
# from the unpacked ZIP, so that it finds nothing of the build:
#   scripts/check-package.sh BUILD_FOLDER linux|windows
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "$#" -ne 2 ] || { [ "$2" != linux ] && [ "$2" != windows ]; }; then
  echo "usage: scripts/check-package.sh BUILD_FOLDER linux|windows" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
target=$2

rm -rf "$build/package"
cpack --config "$build/CPackConfig.cmake" -B "$build/package" >/dev/null
zips=("$build"/package/*.zip)
if [ "${#zips[@]}" -ne 1 ] || [ ! -f "${zips[0]}" ]; then
  echo "check-package: expected one ZIP in $build/package, found: ${zips[*]}" >&2
  exit 1
fi
zip=${zips[0]}
top=$(basename "$zip" .zip)

if [ "$target" = windows ]; then
  program=qelhost.exe
  expected=(bin/QELHostFramework.dll bin/QELPrtTRCrossHighlight.dll bin/QELHostCore.dll)
else
  program=qelhost
  expected=(bin/libQELHostFramework.so bin/QELPrtTRCrossHighlight.so bin/libQELHostCore.so)
fi
if [ -f hostprog/CMakeLists.txt ]; then
  expected+=("bin/$program")
fi
for scenario in scenarios/*.scenario; do
  [ -f "$scenario" ] && expected+=("$scenario")
done

listing=$(cmake -E tar tf "$zip" | grep -v '/$' | LC_ALL=C sort)
wanted=$(printf "$top/%s\n" "${expected[@]}" | LC_ALL=C sort)
if [ "$listing" != "$wanted" ]; then
  echo "check-package: $zip does not hold what it should (- expected, + found):" >&2
  diff <(echo "$wanted") <(echo "$listing") | sed -n 's/^</-/p; s/^>/+/p' >&2
  exit 1
fi
echo "$(basename "$zip"):"
echo "$listing" | sed 's/^/  /'

if [ ! -f hostprog/CMakeLists.txt ]; then
  exit 0
fi
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
(cd "$unpacked" && cmake -E tar xf "$zip")
packed="$unpacked/$top/bin/$program"
if [ "$target" = windows ]; then
  run=(sh cmake/wine-emulator.sh "$build/wineprefix" "$packed")
else
  run=("$packed")
fi
if ! "${run[@]}" >"$unpacked/transcript" 2>&1; then
  echo "check-package: the packed $program failed on its default scenario:" >&2
  cat "$unpacked/transcript" >&2
  exit 1
fi
echo "the packed $program runs its default scenario on its own"
