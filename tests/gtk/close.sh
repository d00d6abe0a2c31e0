#!/usr/bin/env bash
# Closing the window, and each of SIGINT, SIGTERM and SIGHUP, ends the program with code 0.
# Usage: close.sh x11|wayland PROGRAM
. "$(dirname "$0")/app.sh"

battery 80
for way in window INT TERM HUP; do
    start "$way"
    expect_report "$FIRST_REPORT_ON_BATTERY_80"
    case $way in
        window) close_window "$APP" "$TITLE" ;;
        *) kill "-$way" "$(session_pid "$way")" ;;
    esac
    expect_exit "$way" 0
    [ ! -s "$SESSION/$way.stderr" ] || fail "$way: the program said: $(cat "$SESSION/$way.stderr")"
done
echo "close on $BACKEND: ok"
