#!/usr/bin/env bash
# Builds the plug-in for the host (preset windows-msvc) a second time, from a
# copy of the checkout at another path, and requires the same DLL and PDB,
# byte for byte, as the build given; diffoscope names what differs when they
# are not:
#   scripts/check-reproducible.sh [BUILD_FOLDER]
# BUILD_FOLDER is the checkout's windows-msvc build (build/windows-msvc), in
# which the plug-in is built first. Only the plug-in is built in the copy,
# in build/reproducible/, which is removed when the files are the same
# (kept with QEL_KEEP_COPY=1) and kept for a look when they are not.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/windows-msvc}
jobs=$(nproc 2>/dev/null || echo 2)
files=(QELPrtTRCrossHighlight.dll QELPrtTRCrossHighlight.pdb)

[ -f "$build/CMakeCache.txt" ] || cmake --preset windows-msvc -B "$build" >/dev/null
cmake --build "$build" -j "$jobs" --target QELPrtTRCrossHighlight >/dev/null

# The copy: the files git knows of, as they are in the working tree, at a
# path of another length, built in the same place within it.
copy=build/reproducible/another-checkout-at-a-longer-path
rm -rf build/reproducible
mkdir -p "$copy"
git ls-files -z --cached --others --exclude-standard |
  tar -c --null -T - | tar -x -C "$copy"
# The build folder where it is in the checkout: the command lines name the
# checkout relative to it.
within=$(realpath --relative-to=. "$build")
(cd "$copy" && cmake --preset windows-msvc -B "$within" >/dev/null &&
  cmake --build "$within" -j "$jobs" --target QELPrtTRCrossHighlight >/dev/null)

status=0
for file in "${files[@]}"; do
  first=$build/bin/$file
  second=$copy/$within/bin/$file
  if cmp -s "$first" "$second"; then
    echo "$file: the same from $(cd "$copy" && pwd) ($(wc -c <"$first") bytes)"
  else
    status=1
    echo "check-reproducible: $file differs between $first and $second:" >&2
    if command -v diffoscope >/dev/null 2>&1; then
      diffoscope --text - "$first" "$second" | head -200 >&2 || true
    else
      cmp -l "$first" "$second" | head -20 >&2 || true
    fi
  fi
done
[ "$status" -ne 0 ] || [ -n "${QEL_KEEP_COPY:-}" ] || rm -rf build/reproducible
exit "$status"
