#!/bin/sh
# One long validation run:
#   validate.sh STEPS_VARIABLE DEFAULT_STEPS SEED PROGRAM [ARGUMENTS...]
# runs PROGRAM ARGUMENTS --validate --seed SEED --steps N, N from the
# environment variable STEPS_VARIABLE, or DEFAULT_STEPS. A SEED of `drawn`
# is QEL_SEED, or one drawn here; it is printed, to repeat the run.
set -eu
if [ "$#" -lt 4 ]; then
  echo "usage: validate.sh STEPS_VARIABLE DEFAULT_STEPS SEED PROGRAM [ARGUMENTS...]" >&2
  exit 2
fi
case $1 in
  *[!A-Z_]* | "") echo "validate.sh: \"$1\" is not the name of an environment variable" >&2; exit 2 ;;
esac
eval "steps=\${$1:-$2}"
seed=$3
shift 3
if [ "$seed" = drawn ]; then
  seed=${QEL_SEED:-$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')}
  echo "validate.sh: the drawn seed is $seed (QEL_SEED=$seed repeats it)"
fi
exec "$@" --validate --seed "$seed" --steps "$steps"
