#!/usr/bin/env bash
# Packs a configured and built folder as a ZIP with CPack, checks the ZIP's
# layout against what an integrator expects and, for Windows, against the
# listing in docs/integration.md, that it is the same ZIP when packed again,
# that no packed file holds the checkout's or the build's folder, that its
# SHA256SUMS verify, checks the Windows note (exit statuses included) and the
# list of imports beside it, and runs the packed host program from the
# unpacked ZIP, so that it finds nothing of the build:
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

rm -rf "$build/package" "$build/package-again"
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
    expected=(README.txt IMPORTS.txt SHA256SUMS docs/integration.md "$plugin"
              plugin/QELPrtTRCrossHighlight.pdb test-host/QELHostFramework.dll
              test-host/QELHostCore.dll "$program" fit-check/qelfit.exe)
    scenarios=test-host/scenarios ;;
  windows-sdk)
    expected=(README.txt IMPORTS.txt SHA256SUMS "$plugin" plugin/QELPrtTRCrossHighlight.pdb) ;;
  linux)
    program=bin/qelhost
    plugin=bin/QELPrtTRCrossHighlight.so
    expected=(SHA256SUMS bin/libQELHostFramework.so "$plugin" bin/libQELHostCore.so "$program")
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

# Packed again, the same bytes.
cpack --config "$build/CPackConfig.cmake" -B "$build/package-again" >/dev/null
again="$build/package-again/$(basename "$zip")"
if ! cmp -s "$zip" "$again"; then
  echo "check-package: $zip and the same package made again differ:" >&2
  if command -v diffoscope >/dev/null 2>&1; then
    diffoscope --text - "$zip" "$again" | head -100 >&2 || true
  else
    cmp -l "$zip" "$again" | head >&2 || true
  fi
  exit 1
fi
rm -rf "$build/package-again"
# Every entry dated the day of the last commit (cmake/CPackReproducible.cmake.in).
# The listing writes a time as ls does: the hour within half a year of now,
# the year beyond.
epoch=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
recent=$(date -u -d "@$epoch" '+%e %b %H:%M')
older=$(date -u -d "@$epoch" '+%e %b  %Y')
undated=$(TZ=UTC cmake -E tar tvf "$zip" | grep -v -F -e " $recent $top/" -e " $older $top/" || true)
if [ -n "$undated" ]; then
  echo "check-package: entries of $zip not dated $recent or $older, the sources' time:" >&2
  echo "$undated" >&2
  exit 1
fi
echo "$(basename "$zip") is the same packed twice, each entry dated the last commit's time"

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
(cd "$unpacked" && cmake -E tar xf "$zip")

# Nothing of the build machine: no packed file names the checkout's folder
# or the build's, in either kind of slash.
checkout=$PWD
holding=""
for folder in "$checkout" "$build" "${checkout//\//\\}" "${build//\//\\}"; do
  found=$(grep -r -l -a -F -- "$folder" "$unpacked/$top" || true)
  [ -z "$found" ] || holding+="$found"$'\n'
done
if [ -n "$holding" ]; then
  echo "check-package: these packed files hold a folder of the build machine ($checkout):" >&2
  echo "$holding" | LC_ALL=C sort -u | sed "/^$/d; s|^$unpacked/||; s/^/  /" >&2
  exit 1
fi
echo "no packed file holds $checkout or $build"

# The checksums: every other packed file, each verified.
summed=$(sed 's/^[0-9a-f]\{64\}  //' "$unpacked/$top/SHA256SUMS" | LC_ALL=C sort)
others=$(echo "$listing" | sed "s|^$top/||" | grep -v '^SHA256SUMS$' | LC_ALL=C sort)
if [ "$summed" != "$others" ]; then
  echo "check-package: SHA256SUMS does not list every other packed file (- packed, + listed):" >&2
  diff <(echo "$others") <(echo "$summed") | sed -n 's/^</-/p; s/^>/+/p' >&2
  exit 1
fi
if ! (cd "$unpacked/$top" && sha256sum -c --quiet --strict SHA256SUMS) >&2; then
  echo "check-package: the packed files do not match SHA256SUMS" >&2
  exit 1
fi
echo "SHA256SUMS verifies the $(wc -l <"$unpacked/$top/SHA256SUMS") other packed files"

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

# A version resource on every packed program and DLL, the project's version.
if [ "$target" != linux ]; then
  readobj=$(command -v llvm-readobj-14 || command -v llvm-readobj)
  version=$(head -n 1 VERSION)
  count=0
  while IFS= read -r packed_file; do
    if ! cmake -DREADOBJ="$readobj" -DDLL="$unpacked/$packed_file" -DVERSION="$version" \
        -DPRODUCT=QELPrtTRCrossHighlight -P tests/msvc/CheckVersionResource.cmake >&2; then
      echo "check-package: the packed $packed_file has no version resource of version $version" >&2
      exit 1
    fi
    count=$((count + 1))
  done < <(echo "$listing" | grep -E '\.(exe|dll)$')
  echo "each of the $count packed programs and DLLs has a version resource of version $version"
fi

# Each packed program's exit statuses in the note, every one its page's
# table lists: the first table of exit statuses on each page.
if [ "$target" = windows ]; then
  statuses_of() {
    awk '/^\| exit status \| meaning \|/ { table = 1; next }
         table && /^\| [0-9]+ \|/ { print $2; next }
         table && !/^\|/ { exit }' "$1"
  }
  for pair in "test-host\\qelhost.exe:docs/host-program.md" "fit-check\\qelfit.exe:docs/integration.md"; do
    program_name=${pair%%:*}
    page=${pair#*:}
    section=$(tr -d '\r' <"$note" | name=$program_name awk '$0 == ENVIRON["name"] { on = 1; next }
                                                              on && /^$/ { exit } on')
    listed_statuses=$(sed -n 's/^  \([0-9][0-9]*\)  .*/\1/p' <<<"$section")
    documented_statuses=$(statuses_of "$page")
    if [ -z "$documented_statuses" ] || [ "$listed_statuses" != "$documented_statuses" ]; then
      echo "check-package: README.txt gives $program_name's exit statuses as" \
        "\"$(echo $listed_statuses)\", $page as \"$(echo $documented_statuses)\"" >&2
      exit 1
    fi
  done
  echo "the note lists every exit status of qelhost.exe and qelfit.exe their pages give"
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
