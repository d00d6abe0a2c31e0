#!/usr/bin/env bash
# Runs one test program under the tests' Wine session.
# Usage: wine_run.sh SESSION_DIR [--expect FILE] PROGRAM [ARG...]
# With --expect, the program's output must be FILE's contents, byte for byte.
set -euo pipefail
session=$1
shift
expected=
if [ "${1:-}" = "--expect" ]; then
    expected=$2
    shift 2
fi
# shellcheck source=/dev/null
. "$session/session.env"
log=$(mktemp "$session/run.XXXXXX")
trap 'rm -f "$log"' EXIT
# The output goes through a file: a helper that Wine starts must not hold CTest's pipe.
status=0
wine "$@" >"$log" 2>&1 || status=$?
if [ -n "$expected" ]; then
    [ "$status" -eq 0 ] || { cat "$log"; exit "$status"; }
    diff -u "$expected" "$log" && echo "the output is $expected"
    exit
fi
tr -d '\r' <"$log"
exit $status
