#!/usr/bin/env bash
# Packs a configured and built folder as a ZIP with CPack, checks the ZIP's
# layout against what an integrator expects and, for Windows, against the
# listing in docs/integration.md, checks the Windows note and the list of
# imports beside it, and runs the packed host program from the unpacked ZIP,
# so that it finds nothing of the build:
#   scripts/check-package.sh BUILD_FOLDER linux|windows|windows-sdk
# windows-sdk is the build against the host's SDK: the plug-in alone, with
# nothing to run here.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "$#" -ne 2 ] || [[ " linux windows windows-sdk " != *" $2 "* ]]; then
  echo "usage: scripts/check-package.sh BUILD_FOLDER linux|windows|windows-sdk" >&2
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
# apart, and the note with the list of imports at the top; built against the
# SDK, the plug-in and the note alone; Linux: everything side by side in bin/.
program=""
plugin=plugin/QELPrtTRCrossHighlight.dll
scenarios=""
case $target in
  windows)
    program=test-host/qelhost.exe
    expected=(README.txt IMPORTS.txt "$plugin" plugin/QELPrtTRCrossHighlight.pdb
              test-host/QELHostFramework.dll test-host/QELHostCore.dll "$program"
              fit-check/qelfit.exe)
    scenarios=test-host/scenarios ;;
  windows-sdk)
    expected=(README.txt IMPORTS.txt "$plugin" plugin/QELPrtTRCrossHighlight.pdb) ;;
  linux)
    program=bin/qelhost
    plugin=bin/QELPrtTRCrossHighlight.so
    expected=(bin/libQELHostFramework.so "$plugin" bin/libQELHostCore.so "$program")
    scenarios=scenarios ;;
esac
if [ -n "$scenarios" ]; then
  for scenario in scenarios/*.scenario; do
    [ -f "$scenario" ] && expected+=("$scenarios/$(basename "$scenario")")
  done
fi

listing=$(cmake -E tar tf "$zip" | grep -v '/$' | LC_ALL=C sort)
wanted=$(printf "$top/%s\n" "${expected[@]}" | LC_ALL=C sort)
if [ "$listing" != "$wanted" ]; then
  echo "check-package: $zip does not hold what it should (- expected, + found):" >&2
  diff <(echo "$wanted") <(echo "$listing") | sed -n 's/^</-/p; s/^>/+/p' >&2
  exit 1
fi
echo "$(basename "$zip"):"
echo "$listing" | sed 's/^/  /'

# docs/integration.md lists each Windows ZIP, a line per file ('*' for many).
if [ "$target" != linux ]; then
  documented=$(grep -E "^$top/" docs/integration.md || true)
  if [ -z "$documented" ]; then
    echo "check-package: docs/integration.md has no listing of $top.zip" >&2
    exit 1
  fi
  while IFS= read -r entry; do
    matched=no
    while IFS= read -r pattern; do
      # shellcheck disable=SC2053 # the documented line is a pattern
      [[ $entry == $pattern ]] && { matched=yes; break; }
    done <<<"$documented"
    if [ "$matched" = no ]; then
      echo "check-package: docs/integration.md's listing of $top.zip leaves out $entry" >&2
      exit 1
    fi
  done <<<"$listing"
  while IFS= read -r pattern; do
    matched=no
    while IFS= read -r entry; do
      # shellcheck disable=SC2053
      [[ $entry == $pattern ]] && { matched=yes; break; }
    done <<<"$listing"
    if [ "$matched" = no ]; then
      echo "check-package: docs/integration.md lists $pattern, which $top.zip does not hold" >&2
      exit 1
    fi
  done <<<"$documented"
  echo "docs/integration.md lists what $top.zip holds"
fi

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
(cd "$unpacked" && cmake -E tar xf "$zip")

# The note says which file goes into the host, which must never go there, how
# the DLL was built and against what, that it is unsigned, what to do when the
# host's framework DLL has another name, and what is not supported.
if [ "$target" != linux ]; then
  note="$unpacked/$top/README.txt"
  said=('plugin\QELPrtTRCrossHighlight.dll' 'plugin\QELPrtTRCrossHighlight.pdb' 'IMPORTS.txt'
        "C++ ABI:     Microsoft's" 'Compiler:    clang-cl' 'host operations, Microsoft-decorated, from'
        'windows-msvc-sdk' 'The DLL is not signed' 'signtool sign'
        "When the host's framework DLL has another name" 'What is not supported'
        'C++ exceptions through the plug-in' 'Run-time type information')
  if [ "$target" = windows ]; then
    said+=('test-host\QELHostFramework.dll' 'must never be copied into the host'
           'host operations, Microsoft-decorated, from QELHostFramework.dll' 'fit-check\qelfit.exe')
  else
    said+=("built against the host's SDK" 'no test host')
  fi
  for phrase in "${said[@]}"; do
    if ! grep -qF "$phrase" "$note"; then
      echo "check-package: the note README.txt does not say \"$phrase\"" >&2
      exit 1
    fi
  done
  # The list beside it: every host operation the plug-in imports, each name
  # undecorated under its decorated one, exactly the checked list of imports.
  listed=$(tr -d '\r' <"$unpacked/$top/IMPORTS.txt" | sed -n 's/^      //p' | LC_ALL=C sort)
  decorated=$(tr -d '\r' <"$unpacked/$top/IMPORTS.txt" | grep -c '^  ?' || true)
  wanted_imports=$(grep -v -e '^#' -e '^$' tests/msvc/PluginImports.expected | LC_ALL=C sort)
  if [ "$listed" != "$wanted_imports" ] || [ "$decorated" -ne "$(wc -l <<<"$wanted_imports")" ]; then
    echo "check-package: IMPORTS.txt does not list the plug-in's imports (- expected, + listed):" >&2
    diff <(echo "$wanted_imports") <(echo "$listed") | sed -n 's/^</-/p; s/^>/+/p' >&2
    exit 1
  fi
  echo "the note says what it must; IMPORTS.txt lists the $decorated host operations imported"
fi
[ -n "$program" ] || exit 0

packed="$unpacked/$top/$program"
if [ "$target" = windows ]; then
  run=(sh cmake/wine-emulator.sh "$build/wineprefix" "$packed" --plugin "$unpacked/$top/$plugin")
else
  run=("$packed")
fi
# Held to its transcript, the golden one, not to its exit status alone: a
# crash under Wine may end with any status.
if ! "${run[@]}" >"$unpacked/transcript" 2>"$unpacked/errors" ||
    ! diff -u scenarios/default.expected "$unpacked/transcript" >"$unpacked/transcript.diff"; then
  echo "check-package: the packed $program failed on its default scenario:" >&2
  cat "$unpacked/transcript.diff" "$unpacked/errors" >&2
  exit 1
fi
echo "the packed $program runs the packed plug-in on its default scenario, on its own"

# The packed fit check, run from its own folder, finds the
# packed plug-in in ..\plugin\ by itself and passes it on the packed test host.
if [ "$target" = windows ]; then
  emulator="$PWD/cmake/wine-emulator.sh"
  if ! (cd "$unpacked/$top/fit-check" &&
      sh "$emulator" "$build/wineprefix" qelfit.exe '..\test-host') >"$unpacked/fit" 2>&1 ||
      ! tail -n 1 "$unpacked/fit" | tr -d '\r' | grep -q '^result: it fits: '; then
    echo "check-package: the packed fit check does not pass the packed plug-in on the test host:" >&2
    cat "$unpacked/fit" >&2
    exit 1
  fi
  echo "the packed fit check passes the packed plug-in on the packed test host"
fi
