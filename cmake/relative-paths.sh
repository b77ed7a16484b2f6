#!/usr/bin/env bash
# Runs a compiler or linker with the checkout's folder written relative to
# the folder it runs in (the build folder):
#   relative-paths.sh SOURCE_FOLDER PROGRAM [ARGUMENTS...]
# CMake hands clang-cl and lld-link absolute paths, and they keep what they
# are given: in the object files' and the PDB's records of command lines,
# source files and object files, and clang-cl derives the names of anonymous
# namespaces (?A0x...) from the main file's name as given. Relative, these
# are the same from whichever folder the sources are checked out to. Ninja
# does not know of this script: after a change to it, build afresh.
set -euo pipefail
if [ "$#" -lt 2 ]; then
  echo "usage: relative-paths.sh SOURCE_FOLDER PROGRAM [ARGUMENTS...]" >&2
  exit 2
fi
source_folder=${1%/}
shift
relative=$(realpath --relative-to=. "$source_folder")
arguments=()
for argument in "$@"; do
  # The folder itself ends an argument, as in -I/path/to/checkout.
  if [[ "$argument" == *"$source_folder" ]]; then
    argument=${argument%"$source_folder"}$relative
  fi
  arguments+=("${argument//"$source_folder/"/"$relative/"}")
done
exec "${arguments[@]}"
