#!/usr/bin/env bash
# One copy across the two programs, with a session bus and without one: whichever starts second
# says where the running copy is (in a terminal, or in a window on the desktop), brings it forward
# and ends with code 0, and the running copy is the one copy left. A terminal copy brought forward
# redraws its whole screen; a window brought forward on X11 takes the focus back to its report.
# Usage: one_copy_across.sh x11|wayland PROGRAM TERMINAL_PROGRAM
. "$(dirname "$0")/app.sh"
# shellcheck source=tests/gtk/terminal.sh
. "$(dirname "$0")/terminal.sh"

battery 80
mkdir -m 0700 "$SESSION/run"
export TOLLWICK_RUNTIME_DIR=$SESSION/run
# Without a bus the window program is given the accessibility bus's address, which it otherwise
# learns through the session bus.
no_bus=(AT_SPI_BUS_ADDRESS="$(session_a11y_address)" "DBUS_SESSION_BUS_ADDRESS=unix:path=$SESSION/no-bus")

for bus in with without; do
    settings=()
    [ "$bus" = with ] || settings=("${no_bus[@]}")

    # The terminal program first: the window program's start brings it forward and runs no window.
    terminal_start "terminal_$bus"
    session_poll 10 terminal_shows "terminal_$bus" "${FIRST_REPORT_ON_BATTERY_80%%$'\n'*}" ||
        fail "$bus a bus: the terminal program showed no report"
    terminal_pid=$(terminal_pid "terminal_$bus")
    printf '\033[5;10HSCRIBBLE' >"$(terminal_value "terminal_$bus" '#{pane_tty}')"
    session_poll 10 terminal_shows "terminal_$bus" SCRIBBLE || fail "$bus a bus: the scribble never showed"
    start "window_second_$bus" "${settings[@]}"
    expect_exit "window_second_$bus" 0
    [ "$(cat "$SESSION/window_second_$bus.stderr")" = "tollwick-gtk: Tollwick is already running in terminal \
$(terminal_value "terminal_$bus" '#{pane_tty}') (process $terminal_pid); it has been brought forward" ] ||
        fail "$bus a bus, the window program's start said: $(cat "$SESSION/window_second_$bus.stderr")"
    session_poll 10 terminal_lacks "terminal_$bus" SCRIBBLE || fail "$bus a bus: the terminal copy was not redrawn"
    [ "$(terminal_pid "terminal_$bus")" = "$terminal_pid" ] || fail "$bus a bus: the terminal copy is gone"
    kill -TERM "$terminal_pid"
    session_poll 10 session_exited "terminal_$bus" || fail "$bus a bus: the terminal copy did not end"

    # The window program first: the terminal program's start brings its window forward.
    start "window_$bus" "${settings[@]}"
    expect_report "$FIRST_REPORT_ON_BATTERY_80"
    if [ "$BACKEND" = x11 ]; then
        keys ctrl+Tab  # the focus off the report, to a soft key
        atspi wait-focused "$APP" 1 2>/dev/null && fail "$bus a bus: the focus stayed on the report"
    fi
    terminal_start "terminal_second_$bus"
    expect_exit "terminal_second_$bus" 0
    [ "$(cat "$SESSION/terminal_second_$bus.stderr")" = "tollwick: Tollwick is already running in a window on the \
desktop (process $(session_pid "window_$bus")); it has been brought forward" ] ||
        fail "$bus a bus, the terminal program's start said: $(cat "$SESSION/terminal_second_$bus.stderr")"
    if [ "$BACKEND" = x11 ]; then
        atspi wait-focused "$APP" 10 || fail "$bus a bus: the window was not brought forward"
    fi
    atspi wait-windows "$APP" 5 1 || fail "$bus a bus: not one window"
    expect_report "$FIRST_REPORT_ON_BATTERY_80"
    close_window "$APP" "$TITLE"
    expect_exit "window_$bus" 0
done
echo "one copy across the programs on $BACKEND: ok"
