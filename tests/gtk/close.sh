#!/usr/bin/env bash
# Closing the window, and each of SIGINT, SIGTERM and SIGHUP, ends the program with code 0. The
# session bus going away closes it with 0, and on X11 the X server going away ends it with 1,
# each said in one line.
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

# one_line NAME LINE: the program said exactly that.
one_line() { [ "$(cat "$SESSION/$1.stderr")" = "$2" ] || fail "$1: the program said: $(cat "$SESSION/$1.stderr")"; }

# The session's services, as session.sh started them: the display server, the bus, the
# accessibility bus.
start bus_gone
expect_report "$FIRST_REPORT_ON_BATTERY_80"
kill -TERM -- "-${SESSION_PIDS[1]}"
expect_exit bus_gone 0
one_line bus_gone "tollwick-gtk: the session bus closed the connection; Tollwick closes with it"

if [ "$BACKEND" = x11 ]; then
    rm "$SESSION/bus.address"
    session_bus  # a bus again, for the accessibility tree
    start display_gone
    expect_report "$FIRST_REPORT_ON_BATTERY_80"
    kill -TERM -- "-${SESSION_PIDS[0]}"
    expect_exit display_gone 1
    one_line display_gone \
        "tollwick-gtk: the display closed the connection (WAYLAND_DISPLAY is not set, DISPLAY is \"$DISPLAY\")"
fi
echo "close on $BACKEND: ok"
