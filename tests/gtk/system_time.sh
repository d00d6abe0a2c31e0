#!/usr/bin/env bash
# The system's own time beside the report, after the window's title: left on battery at the rate
# the battery tells, at every report, and nothing where it tells none; the report is the same as
# without it.
# Usage: system_time.sh x11|wayland PROGRAM
. "$(dirname "$0")/app.sh"

# 1,600,000 µAh drawn at 500,000 µA: 3.2 hours left.
battery - Discharging 0 charge_full=2000000 charge_now=1600000 current_now=500000
start timed
expect_window "$TITLE — system: 3h:12m left"
expect_report "$FIRST_REPORT_ON_BATTERY_80"
battery - Discharging 0 charge_full=2000000 charge_now=1600000
atspi press "$APP" Refresh || fail "no Refresh key"
expect_in_report " start level : 80%"
expect_window "$TITLE"
close_window "$APP" "$TITLE"
expect_exit timed 0
echo "system time on $BACKEND: ok"
