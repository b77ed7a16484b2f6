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

# Windows: the plug-in for the host in a folder of its own, the test host
# apart, and the note at the top; Linux: everything side by side in bin/.
if [ "$target" = windows ]; then
  program=test-host/qelhost.exe
  plugin=plugin/QELPrtTRCrossHighlight.dll
  expected=(README.txt "$plugin" plugin/QELPrtTRCrossHighlight.pdb
            test-host/QELHostFramework.dll test-host/QELHostCore.dll "$program"
            fit-check/qelfit.exe)
  scenarios=test-host/scenarios
else
  program=bin/qelhost
  plugin=bin/QELPrtTRCrossHighlight.so
  expected=(bin/libQELHostFramework.so "$plugin" bin/libQELHostCore.so "$program")
  scenarios=scenarios
fi
for scenario in scenarios/*.scenario; do
  [ -f "$scenario" ] && expected+=("$scenarios/$(basename "$scenario")")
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

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
(cd "$unpacked" && cmake -E tar xf "$zip")

# The note says which file goes into the host, which must never go there, and
# how the DLL was built and against what.
if [ "$target" = windows ]; then
  note="$unpacked/$top/README.txt"
  for said in 'plugin\QELPrtTRCrossHighlight.dll' 'plugin\QELPrtTRCrossHighlight.pdb' \
              'test-host\QELHostFramework.dll' 'must never be copied into the host' \
              "C++ ABI:     Microsoft's" 'Compiler:    clang-cl' 'host operations, Microsoft-decorated, from QELHostFramework.dll' \
              'windows-msvc-sdk' 'fit-check\qelfit.exe'; do
    if ! grep -qF "$said" "$note"; then
      echo "check-package: the note README.txt does not say \"$said\"" >&2
      exit 1
    fi
  done
fi

packed="$unpacked/$top/$program"
if [ "$target" = windows ]; then
  run=(sh cmake/wine-emulator.sh "$build/wineprefix" "$packed" --plugin "$unpacked/$top/$plugin")
else
  run=("$packed")
fi
if ! "${run[@]}" >"$unpacked/transcript" 2>&1; then
  echo "check-package: the packed $program failed on its default scenario:" >&2
  cat "$unpacked/transcript" >&2
  exit 1
fi
echo "the packed $program runs the packed plug-in on its default scenario, on its own"

# The packed fit check, run from its own folder, finds the
# packed plug-in in ..\plugin\ by itself and passes it on the packed test host.
if [ "$target" = windows ]; then
  emulator="$PWD/cmake/wine-emulator.sh"
  if ! (cd "$unpacked/$top/fit-check" &&
      sh "$emulator" "$build/wineprefix" qelfit.exe '..\test-host') >"$unpacked/fit" 2>&1; then
    echo "check-package: the packed fit check does not pass the packed plug-in on the test host:" >&2
    cat "$unpacked/fit" >&2
    exit 1
  fi
  echo "the packed fit check passes the packed plug-in on the packed test host"
fi
