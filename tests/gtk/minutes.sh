#!/usr/bin/env bash
# A new report as the minutes pass (a minute of 200 ms) and as the power supply changes; the
# title's note when the battery goes, at the next tick with nothing pressed, and gone when it is
# back.
# Usage: minutes.sh x11|wayland PROGRAM
. "$(dirname "$0")/app.sh"

battery 80
start main TOLLWICK_MINUTE_MS=200
expect_in_report " time running: 0h:3m"
expect_in_report " time left: 31h:40m"  # (3 + 575) / 23 = 25 minutes a point, as at the start

battery 70
expect_in_report " battery level : 70%"
expect_in_report " start level : 80%"

no_battery
expect_window "$NO_BATTERY_TITLE"
battery 75
expect_window "$TITLE"
expect_in_report " battery level : 75%"
close_window "$APP" "$TITLE"
expect_exit main 0
echo "minutes on $BACKEND: ok"
