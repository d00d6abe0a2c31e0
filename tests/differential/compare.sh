#!/usr/bin/env bash
# Runs every script through both runners and compares the traces line for line.
# Usage: compare.sh SESSION_DIR HOST_RUNNER WIN32_RUNNER WORK_DIR SCRIPT_OR_FOLDER...
# The traces are kept in WORK_DIR (host.trace, win32.trace) for a look after a failure.
set -euo pipefail
session=$1 host_runner=$2 win32_runner=$3 work=$4
shift 4
here=$(cd "$(dirname "$0")" && pwd)

scripts=()
for source in "$@"; do
    if [ -d "$source" ]; then
        for script in "$source"/*.script; do
            [ -e "$script" ] && scripts+=("$script")
        done
    else
        scripts+=("$source")
    fi
done
[ ${#scripts[@]} -gt 0 ] || { echo "FAIL: no scripts to compare" >&2; exit 1; }

mkdir -p "$work"
status=0
"$host_runner" "${scripts[@]}" >"$work/host.trace" || status=$?
[ "$status" -eq 0 ] || { echo "FAIL: the host runner could not run every script:"; grep '^error' "$work/host.trace"; exit 1; }
# Wine now and then fails to start a program at all ("could not be started"); that start, and only
# that, is tried once more.
for _ in 1 2; do
    status=0
    timeout 240 "$here/../win32/wine_run.sh" "$session" "$win32_runner" "${scripts[@]}" >"$work/win32.trace" || status=$?
    head -n 1 "$work/win32.trace" | grep -q '^script ' && break
done
[ "$status" -eq 0 ] || { echo "FAIL: the Wine runner could not run every script:"; grep '^error' "$work/win32.trace" || tail -5 "$work/win32.trace"; exit 1; }

summary=$(tail -n 1 "$work/host.trace")
if ! diff -u --label host "$work/host.trace" --label win32 "$work/win32.trace" >"$work/differences"; then
    echo "FAIL: the traces differ (host -, Win32 +):"
    cat "$work/differences"
    echo "$summary; $(grep -c '^-[0-9]' "$work/differences") of them differ"
    exit 1
fi
echo "compared ${summary#ran }: the host and Win32 traces agree"
