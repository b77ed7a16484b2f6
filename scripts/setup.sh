#!/usr/bin/env bash
# The one list of Debian packages the project needs, grouped by what needs
# them. Installs those of the named groups that are missing (all groups when
# none is named), with one `apt-get update` before the first install:
#   scripts/setup.sh [linux] [windows] [reliability] [benchmarks]
# Prints one line on standard error when it installs something. When it
# cannot install (not root, or no apt-get), it prints the command to run and
# exits with status 1. QEL_SETUP=skip leaves it out, for a machine set up by hand.
set -euo pipefail

declare -A packages=(
  # g++ and clang builds, their tests, formatting and clang-tidy; git lists the
  # files to format; patch makes the variants of the command the checks must
  # catch; CLI11 reads every program's options, in the MinGW build too.
  [linux]="cmake ninja-build g++ clang clang-format clang-tidy googletest libgtest-dev libcli11-dev git ca-certificates patch"
  # MinGW-w64's g++ builds the DLLs that run the test suites under Wine;
  # clang-cl, lld-link and the LLVM tools build and check the plug-in in the
  # host's own C++ ABI, with MinGW-w64's import libraries; LLVM's demangler
  # library is what the fit check's tests on Linux hold its reader of
  # decorated names to; diffoscope names what differs when the plug-in built
  # twice is not the same.
  [windows]="g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev wine64 wine clang-tools-14 lld-14 llvm-14 llvm-14-dev diffoscope-minimal"
  # Sanitizer and libFuzzer runtimes, and valgrind memcheck.
  [reliability]="libclang-rt-14-dev valgrind"
  # Google Benchmark, callgrind's instruction counts, /usr/bin/time for peak
  # memory, gnuplot (without X) to draw the scaling as an SVG, and a JSON
  # reader for Google Benchmark's reports, which the results page is made from.
  [benchmarks]="libbenchmark-dev valgrind time gnuplot-nox nlohmann-json3-dev"
)
order=(linux windows reliability benchmarks)

if [ "${QEL_SETUP:-}" = skip ]; then
  exit 0
fi

groups=("$@")
[ ${#groups[@]} -gt 0 ] || groups=("${order[@]}")

wanted=()
for group in "${groups[@]}"; do
  if [ -z "${packages[$group]+set}" ]; then
    echo "setup.sh: unknown group \"$group\"; the groups are: ${order[*]}" >&2
    exit 2
  fi
  read -r -a listed <<<"${packages[$group]}"
  wanted+=("${listed[@]}")
done

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

missing=()
if command -v dpkg-query >/dev/null 2>&1; then
  for package in "${wanted[@]}"; do
    if ! installed "$package" && [[ " ${missing[*]} " != *" $package "* ]]; then
      missing+=("$package")
    fi
  done
else
  # Without Debian's package database there is no telling what is there.
  missing=("${wanted[@]}")
fi
[ ${#missing[@]} -gt 0 ] || exit 0

command_line="apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -ne 0 ] || ! command -v apt-get >/dev/null 2>&1; then
  echo "setup.sh: missing Debian packages: ${missing[*]}" >&2
  if command -v apt-get >/dev/null 2>&1; then
    echo "setup.sh: install them as root, then run this again:" >&2
    echo "  sudo sh -c '$command_line'" >&2
  else
    echo "setup.sh: this machine has no apt-get; install the same packages with its own" \
      "package manager, then run this again with QEL_SETUP=skip" >&2
  fi
  exit 1
fi

echo "setup.sh: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { apt-get update -qq && apt-get install -y -qq --no-install-recommends "${missing[@]}"; } \
  >"$log" 2>&1; then
  cat "$log" >&2
  echo "setup.sh: the install failed; the command was: $command_line" >&2
  exit 1
fi
