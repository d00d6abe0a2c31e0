#!/usr/bin/env bash
# No battery: every reading is unknown, so no report is made; the title line says why. A battery
# whose charge cannot be read is not "no battery", nor is a reading that fails for want of
# descriptors.
. "$(dirname "$0")/lib.sh"

no_battery
start main TOLLWICK_MINUTE_MS=100
expect_text main "no battery found"
[[ "$(screen_of main | head -1)" =~ ^\ Tollwick\ 0.7\ +no\ battery\ found\ \ Ctrl-C\ quits$ ]] || fail "title line"
sleep 0.3  # a few minutes pass: still nothing to report
[ -z "$(view_of main)" ] || fail "a report without a battery: $(view_of main)"

battery 75
expect_text main " battery level : 75%"
has_text main "no battery found" && fail "the note stays once a battery is there"

# A battery that says "unknown" for its capacity: the report stays, the note says why.
battery unknown
expect_text main "battery charge unknown"
has_text main "no battery found" && fail "a battery of unknown charge called no battery"
has_text main " battery level : 75%" || fail "the last report did not stay: $(view_of main)"
keys main C-c
expect_exit main 0

# Too few descriptors to read the folder: the reading fails; it finds no battery missing. The
# program's own descriptors are those of a start with no folder to read; two more are left, for the
# folder and its watch (a sanitizer's runtime needs two for a moment too), none for its files.
start count TOLLWICK_POWER_SUPPLY_DIR="'$WORK/nowhere'"
expect_text count "no battery found"
own=$(find "/proc/$(app_pid count)/fd" -mindepth 1 | wc -l)
keys count C-c
expect_exit count 0
battery 80
BEFORE_START="ulimit -n $((own + 2));" start short TOLLWICK_MINUTE_MS=100
expect_text short "battery charge unknown"
has_text short "no battery found" && fail "a reading short of descriptors called no battery"
keys short C-c
expect_exit short 0
echo "no battery: ok"
