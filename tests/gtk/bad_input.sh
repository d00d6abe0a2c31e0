#!/usr/bin/env bash
# What the window program does with what it cannot use. No display, a display that never answers
# or whose name could move the cursor,
# a refused setting or runtime folder: one line on standard error and exit code 1. No session bus:
# nothing to say, and one copy kept all the same. A power-supply tree that
# tells no charge: the window with the title's note and no report, closed with 0.
# Usage: bad_input.sh x11 PROGRAM
. "$(dirname "$0")/app.sh"

one_line_error() {  # NAME PATTERN [SECONDS]
    expect_exit "$1" 1 "${3:-20}"
    [ "$(wc -l <"$SESSION/$1.stderr")" = 1 ] || fail "$1: not one line: $(cat "$SESSION/$1.stderr")"
    grep -q "^tollwick-gtk: .*$2" "$SESSION/$1.stderr" || fail "$1: $(cat "$SESSION/$1.stderr")"
}

battery 80
start no_display -u DISPLAY -u WAYLAND_DISPLAY -u GDK_BACKEND
one_line_error no_display "cannot open a display (WAYLAND_DISPLAY is not set, DISPLAY is not set)"

# A display's name with control characters and 5,000 characters: escaped and cut, in one line.
long_name=$'\e[2J\n'$(printf 'x%.0s' $(seq 5000))
start garbled_display -u WAYLAND_DISPLAY "DISPLAY=$long_name" GDK_BACKEND=x11
one_line_error garbled_display 'DISPLAY is "\\x1b\[2J\\x0axxx*\.\.\."): start tollwick-gtk'
(($(wc -c <"$SESSION/garbled_display.stderr") < 300)) || fail "the display's name was not cut: $(wc -c <"$SESSION/garbled_display.stderr") bytes"

# A compositor's socket that takes the connection and never answers.
session_spawn silent /usr/bin/python3 -c "import socket, time
listener = socket.socket(socket.AF_UNIX)
listener.bind('$XDG_RUNTIME_DIR/silent')
listener.listen(8)
time.sleep(600)"
session_poll 5 test -S "$XDG_RUNTIME_DIR/silent" || fail "the silent display is not there"
start silent_display WAYLAND_DISPLAY=silent GDK_BACKEND=wayland
one_line_error silent_display "the display did not answer within 10 seconds" 30

start minute TOLLWICK_MINUTE_MS=soon
one_line_error minute "TOLLWICK_MINUTE_MS is \"soon\""
mkdir -m 0755 "$SESSION/open"
start open_folder "TOLLWICK_RUNTIME_DIR=$SESSION/open"
one_line_error open_folder "has mode 0755"
ln -s "$XDG_RUNTIME_DIR" "$SESSION/link"
start linked_folder "TOLLWICK_RUNTIME_DIR=$SESSION/link"
one_line_error linked_folder "is a symbolic link"

# No session bus: the runtime folder keeps the one copy, as it always does. (The test gives the accessibility bus's
# address, which programs otherwise learn through the session bus.)
mkdir -m 0700 "$SESSION/run"
no_bus=(AT_SPI_BUS_ADDRESS="$(session_a11y_address)" "DBUS_SESSION_BUS_ADDRESS=unix:path=$SESSION/no-bus"
    "TOLLWICK_RUNTIME_DIR=$SESSION/run")
start no_bus "${no_bus[@]}"
expect_report "$FIRST_REPORT_ON_BATTERY_80"
[ ! -s "$SESSION/no_bus.stderr" ] || fail "without a bus: $(cat "$SESSION/no_bus.stderr")"
start no_bus_again "${no_bus[@]}"
expect_exit no_bus_again 0
[ "$(cat "$SESSION/no_bus_again.stderr")" = \
    "tollwick-gtk: Tollwick is already running in a window on the desktop (process $(session_pid no_bus)); it has been brought forward" ] ||
    fail "a second start without a bus: $(cat "$SESSION/no_bus_again.stderr")"
atspi wait-windows "$APP" 5 1 || fail "not one window without a bus"
close_window "$APP" "$TITLE"
expect_exit no_bus 0
# No bus named at all, nor an accessibility bus: nothing said either, GTK's warnings included.
start no_bus_named -u DBUS_SESSION_BUS_ADDRESS -u AT_SPI_BUS_ADDRESS "TOLLWICK_RUNTIME_DIR=$SESSION/run"
x11_window "$TITLE" >/dev/null || exit 1
close_window "$APP" "$TITLE"
expect_exit no_bus_named 0
[ ! -s "$SESSION/no_bus_named.stderr" ] || fail "with no bus named: $(cat "$SESSION/no_bus_named.stderr")"

# Power-supply trees with no charge to read, each at a start of its own, and the note each gives.
bad_tree() {  # NAME: makes $SESSION/NAME the tree
    local tree=$SESSION/$1
    case $1 in
        missing) ;;
        a_file) touch "$tree" ;;
        no_battery) "$POWER_SUPPLY_TREE" "$tree" none ;;
        garbled) "$POWER_SUPPLY_TREE" "$tree" - capacity=lots ;;
        capacity_a_folder) "$POWER_SUPPLY_TREE" "$tree" - && mkdir "$tree/BAT0/capacity" ;;
    esac
}
for case in missing:"$NO_BATTERY_TITLE" a_file:"$NO_BATTERY_TITLE" no_battery:"$NO_BATTERY_TITLE" \
    garbled:"$CHARGE_UNKNOWN_TITLE" capacity_a_folder:"$CHARGE_UNKNOWN_TITLE"; do
    tree=${case%%:*} title=${case#*:}
    bad_tree "$tree"
    start "$tree" "TOLLWICK_POWER_SUPPLY_DIR=$SESSION/$tree"
    expect_window "$title"
    atspi press "$APP" Refresh
    expect_report ""
    close_window "$APP" "$title"
    expect_exit "$tree" 0
done
echo "bad input on $BACKEND: ok"
