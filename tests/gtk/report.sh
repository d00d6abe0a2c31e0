#!/usr/bin/env bash
# The exact first report for each power-supply tree of the shared table, read back from the text
# view through the accessibility tree; the window's title; the two soft keys at the bottom, both
# there to press and named for a screen reader; closing the window ends the program with 0.
# Usage: report.sh x11|wayland PROGRAM
. "$(dirname "$0")/app.sh"

for name in "${REPORT_CASES[@]}"; do
    rm -rf "${POWER:?}"/*
    # shellcheck disable=SC2086 # the case's arguments, one word each
    "$POWER_SUPPLY_TREE" "$POWER" ${REPORT_TREE[$name]}
    start "$name"
    expect_window "$TITLE"
    expect_report "${REPORT_TEXT[$name]}"
    close_window "$APP" "$TITLE"
    expect_exit "$name" 0
done

battery 80
start keys
expect_report "$FIRST_REPORT_ON_BATTERY_80"
for key in "Refresh:F1 or F5" "Right soft key:F2 or F6"; do
    shown=$(atspi button "$APP" "${key%%:*}") || fail "no soft key ${key%%:*}"
    [ "$shown" = "description='${key#*:}' visible=True sensitive=True" ] || fail "soft key ${key%%:*}: $shown"
done
close_window "$APP" "$TITLE"
expect_exit keys 0
echo "report on $BACKEND: ok"
