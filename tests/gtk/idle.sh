#!/usr/bin/env bash
# Idle between two minutes, the window program's main thread sleeps: over IDLE_SECONDS after its
# first report, with nothing to do, it waits in poll at most a few times (GTK's own timers), never
# in a loop that the main context's own wake-ups keep turning.
# Usage: idle.sh x11|wayland PROGRAM
. "$(dirname "$0")/app.sh"

command -v strace >/dev/null || { echo "SKIP: strace is not installed"; exit 77; }
IDLE_SECONDS=3
MOST_POLLS=10

battery 80
start main
expect_report "$FIRST_REPORT_ON_BATTERY_80"
sleep 11 # past the caret's blinking, which GTK stops 10 s after the last change
trace=$SESSION/idle.strace
timeout -s INT "$IDLE_SECONDS" strace -p "$(session_pid main)" -e trace=poll,ppoll -o "$trace" 2>/dev/null || true
polls=$(grep -c 'poll(' "$trace" || true)
[ "$polls" -le "$MOST_POLLS" ] || fail "the idle main thread polled $polls times in $IDLE_SECONDS s (at most $MOST_POLLS)"
close_window "$APP" "$TITLE"
expect_exit main 0
