#!/usr/bin/env bash
# The title's note follows the reading of each report attempt: it appears at the first tick after
# the battery goes away, with no key pressed. The system's own time stands there beside the report,
# which stays as it is. A repaint reads nothing of the power supply.
. "$(dirname "$0")/lib.sh"
command -v strace >/dev/null || fail "strace is not installed"

title_is() { [[ "$(screen_of "$1" | head -1)" =~ $2 ]]; }
expect_title() { wait_until 10 title_is "$1" "$2" || fail "window $1's title line is not /$2/: $(screen_of "$1" | head -1)"; }

# 1,600,000 µAh drawn at 500,000 µA: 3.2 hours left; charging at 400,000 µA, an hour to full; no
# rate, no note.
battery - Discharging 0 charge_full=2000000 charge_now=1600000 current_now=500000
start timed
expect_view timed "$FIRST_REPORT_ON_BATTERY_80"
expect_title timed '^ Tollwick 0\.7 +system: 3h:12m left  Ctrl-C quits$'
# A new rate, averaged with the one before (505,000 µA): a note of the same length, redrawn.
battery - Discharging 0 charge_full=2000000 charge_now=1600000 current_now=510000
keys timed F5
expect_title timed '^ Tollwick 0\.7 +system: 3h:10m left  Ctrl-C quits$'
battery - Charging 1 charge_full=2000000 charge_now=1600000 current_now=400000
keys timed F5
expect_text timed " charging  level : 80%"
expect_title timed '^ Tollwick 0\.7 +system: 1h:0m to full  Ctrl-C quits$'
battery - Discharging 0 charge_full=2000000 charge_now=1600000
keys timed F5
expect_text timed " battery level : 80%"
expect_title timed '^ Tollwick 0\.7 +Ctrl-C quits$'
keys timed C-c
expect_exit timed 0

battery 80
start main TOLLWICK_MINUTE_MS=200
expect_view main "$FIRST_REPORT_ON_BATTERY_80"
no_battery
expect_text main "no battery found"
keys main C-c
expect_exit main 0

battery 80
# (The leak check of a sanitized build cannot run under strace.)
start traced ASAN_OPTIONS=detect_leaks=0 strace -f -qq -e trace=openat,open -o "'$WORK/trace'"
expect_view traced "$FIRST_REPORT_ON_BATTERY_80"
opens_of_power() { grep -c "$POWER" "$WORK/trace" || true; }
before=$(opens_of_power)
[ "$before" -gt 0 ] || fail "the first report read nothing? $(cat "$WORK/trace")"
keys traced -l 'abc'
keys traced Left Left
expect_text traced "developersabc"
sleep 0.2
[ "$(opens_of_power)" = "$before" ] || fail "a repaint read the power supply: $(grep "$POWER" "$WORK/trace" | tail -5)"
keys traced C-c
expect_exit traced 0
echo "notes: ok"
