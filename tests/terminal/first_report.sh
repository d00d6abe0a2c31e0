#!/usr/bin/env bash
# The exact first report, on battery and on charge, with the title line and the soft-key bar.
. "$(dirname "$0")/lib.sh"

battery 80 Discharging 0
start battery
expect_view battery "$FIRST_REPORT_ON_BATTERY_80"
screen=$(screen_of battery)
[[ "$(head -1 <<<"$screen")" =~ ^\ Tollwick\ 0.7\ +Ctrl-C\ quits$ ]] || fail "title line: $(head -1 <<<"$screen")"
bar=$(tail -1 <<<"$screen")
[[ "$bar" =~ ^\ Refresh\ F1/F5\ +F2/F6$ ]] || fail "soft-key bar: '$bar'"
keys battery C-c
expect_exit battery 0

battery 50 Charging 1
start charge
expect_view charge " charging  level : 50%
 start level : 3%
 time running: 0h:0m
 time left: 19h:10m
 talk time left: 1h:24m

$REPORT_TAIL"
keys charge C-c
expect_exit charge 0
echo "first reports: ok"
