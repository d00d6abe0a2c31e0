#!/usr/bin/env bash
# A new report as the minutes pass, and when the power supply changes.
. "$(dirname "$0")/lib.sh"

battery 80
start main TOLLWICK_MINUTE_MS=200
expect_text main "time running: 0h:3m"
expect_text main "time left: 31h:40m"  # (3 + 575) / 23 = 25 minutes a point, as at the start

battery 70
expect_text main " battery level : 70%"
expect_text main " start level : 80%"

battery 90 Charging 1
expect_text main " charging  level : 90%"
keys main C-c
expect_exit main 0
echo "minutes: ok"
