#!/usr/bin/env bash
# Another program holds the window program's name on the session bus: a start says so in one line,
# naming that program by its process and its command (which may be anything, and shows escaped),
# and runs all the same; a later start of either program finds it and brings it forward.
# Usage: name_taken.sh x11|wayland PROGRAM TERMINAL_PROGRAM
. "$(dirname "$0")/app.sh"
# shellcheck source=tests/gtk/terminal.sh
. "$(dirname "$0")/terminal.sh"

battery 80
mkdir -m 0700 "$SESSION/run"
export TOLLWICK_RUNTIME_DIR=$SESSION/run
# The squatter: it takes the name and answers nothing, under a command name with an escape in it.
session_spawn squatter /usr/bin/python3 -c '
import os, sys, time
from gi.repository import Gio, GLib
with open("/proc/self/comm", "w") as comm:
    comm.write("squat\x1b[7m")
bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
reply = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
                      GLib.Variant("(su)", (sys.argv[1], 4)), GLib.VariantType("(u)"), 0, -1, None)
assert reply.unpack()[0] == 1, "the name is taken already"
with open(sys.argv[2] + ".tmp", "w") as ready:
    ready.write(str(os.getpid()))
os.rename(sys.argv[2] + ".tmp", sys.argv[2])
time.sleep(600)' org.tollwick.Tollwick "$SESSION/squatter.pid"
session_poll 10 test -s "$SESSION/squatter.pid" || fail "the squatter did not take the name"
squatter=$(cat "$SESSION/squatter.pid")

start first
expect_report "$FIRST_REPORT_ON_BATTERY_80"
[ "$(cat "$SESSION/first.stderr")" = "tollwick-gtk: another program holds the name org.tollwick.Tollwick on the \
session bus (process $squatter, squat\\x1b[7m); Tollwick runs without it" ] ||
    fail "the start said: $(cat "$SESSION/first.stderr")"

start second
expect_exit second 0
[ "$(cat "$SESSION/second.stderr")" = "tollwick-gtk: Tollwick is already running in a window on the desktop \
(process $(session_pid first)); it has been brought forward" ] || fail "the second start said: $(cat "$SESSION/second.stderr")"
terminal_start terminal
expect_exit terminal 0
grep -qF "in a window on the desktop (process $(session_pid first)); it has been brought forward" \
    "$SESSION/terminal.stderr" || fail "the terminal program's start said: $(cat "$SESSION/terminal.stderr")"
atspi wait-windows "$APP" 5 1 || fail "not one window"
close_window "$APP" "$TITLE"
expect_exit first 0
echo "a name taken on the session bus, on $BACKEND: ok"
