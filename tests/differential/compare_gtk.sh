#!/usr/bin/env bash
# Runs every script through the host runner and through the runner whose edit control is shown by
# the GTK front end's text view, in a desktop session of its own, and compares the traces line for
# line: the GTK view answers as the host's control does, and shows its text after every step.
# Usage: compare_gtk.sh x11|wayland HOST_RUNNER GTK_RUNNER WORK_DIR SCRIPT...
# The traces are kept in WORK_DIR (host.trace, gtk.trace, differences) for a look after a failure.
set -euo pipefail
backend=$1 host_runner=$2 gtk_runner=$3 work=$4
shift 4
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$work"

status=0
"$host_runner" "$@" >"$work/host.trace" || status=$?
[ "$status" -eq 0 ] || { echo "FAIL: the host runner could not run every script"; exit 1; }
(
    # shellcheck source=tests/gtk/session.sh
    . "$here/../gtk/session.sh"
    session_start "$backend"
    status=0
    timeout 120 "$gtk_runner" "$@" >"$work/gtk.trace" 2>"$work/gtk.stderr" || status=$?
    [ "$status" -eq 0 ] || { echo "FAIL: the GTK runner could not run every script:"; tail -5 "$work/gtk.stderr"; exit 1; }
)

summary=$(tail -n 1 "$work/host.trace")
if ! diff -u --label host "$work/host.trace" --label gtk "$work/gtk.trace" >"$work/differences"; then
    echo "FAIL: the traces differ (host -, GTK +):"
    cat "$work/differences"
    exit 1
fi
echo "compared ${summary#ran }: the host and GTK traces agree"
