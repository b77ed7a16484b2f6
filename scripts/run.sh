#!/usr/bin/env bash
# Builds the plug-in and the host program (g++ preset), then runs qelhost:
# without arguments on its built-in default scenario. Arguments go to qelhost.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh linux

# The build speaks only when it fails, so that the transcript stands alone.
if ! log=$( (cmake --preset gcc && cmake --build --preset gcc --target qelhost) 2>&1); then
  printf '%s\n' "$log" >&2
  exit 1
fi
exec build/gcc/bin/qelhost "$@"
