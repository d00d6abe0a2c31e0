# shellcheck shell=bash
# Sourced by the window program's tests, after their arguments: BACKEND (x11 or wayland) and the
# program to run. Starts the test's own desktop session (session.sh) and gives each start of the
# program a power-supply tree and a runtime folder of the test's own. The first reports are those
# of tests/report_cases.sh, read back exactly through the accessibility tree.
# shellcheck source=tests/gtk/session.sh
. "$(dirname "${BASH_SOURCE[0]}")/session.sh"
# shellcheck source=tests/report_cases.sh
. "$(dirname "${BASH_SOURCE[0]}")/../report_cases.sh"

BACKEND=${1:?usage: $0 x11|wayland PROGRAM}
PROGRAM=${2:?usage: $0 x11|wayland PROGRAM}
APP=tollwick-gtk
TITLE="Tollwick 0.7"
# shellcheck disable=SC2034  # read by the tests that source this file
NO_BATTERY_TITLE="Tollwick 0.7 — no battery found"
# shellcheck disable=SC2034  # read by the tests that source this file
CHARGE_UNKNOWN_TITLE="Tollwick 0.7 — battery charge unknown"
session_start "$BACKEND"

POWER=$SESSION/power
mkdir -p "$POWER"
export TOLLWICK_POWER_SUPPLY_DIR=$POWER
POWER_SUPPLY_TREE=$(dirname "${BASH_SOURCE[0]}")/../../scripts/power-supply-tree.sh
# shellcheck disable=SC2034  # read by the tests that source this file
FIRST_REPORT_ON_BATTERY_80=${REPORT_TEXT[on_battery]}

# battery PERCENT [STATUS] [ADAPTER_ONLINE] [ATTRIBUTE=VALUE...]: one battery and an adapter.
battery() {
    rm -rf "${POWER:?}"/*
    "$POWER_SUPPLY_TREE" "$POWER" "$@"
}
no_battery() { battery none; }

# start NAME [VAR=value...]: runs the program as NAME (session_run), with the settings given.
start() {
    local name=$1
    shift
    session_run "$name" env "$@" "$PROGRAM"
}

fail() {
    atspi tree "$APP" >&2 || true
    session_fail "$@"
}

# expect_report TEXT [SECONDS]: the report view holds exactly TEXT.
expect_report() { atspi wait-text "$APP" "${2:-20}" "$1" || fail "the report is not as expected"; }
expect_in_report() { atspi wait-contains "$APP" "${2:-20}" "$1" || fail "the report never held: $1"; }
expect_window() { atspi wait-window "$APP" "$1" "${2:-20}" || fail "no window titled $1"; }

# The first line of the report, as it shows now.
report_line() { atspi text "$APP" | head -1; }

# keys KEY...: key presses as the user makes them, into the window (X11 only: xdotool).
keys() {
    local window
    window=$(x11_window "$TITLE") || exit 1
    xdotool windowfocus --sync "$window"
    xdotool key --delay 20 "$@"
}
# click TITLE NAME: a click on the middle of what is named NAME in the window of that title, as the
# user clicks it (X11 only: xdotool).
click() {
    local window where
    window=$(x11_window "$1") || exit 1
    where=$(atspi centre "$APP" "$1" "$2") || fail "no $2 to click in the window $1"
    # shellcheck disable=SC2086  # "X Y", two arguments
    xdotool mousemove --window "$window" $where click 1
}
type_text() {
    local window
    window=$(x11_window "$TITLE") || exit 1
    xdotool windowfocus --sync "$window"
    xdotool type --delay 20 "$1"
}
