#!/usr/bin/env bash
# The title's note follows the reading of each report attempt: it appears at the first tick after
# the battery goes away, with no key pressed. A repaint reads nothing of the power supply.
. "$(dirname "$0")/lib.sh"
command -v strace >/dev/null || fail "strace is not installed"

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
