#!/usr/bin/env bash
# The soft keys: "Refresh" pressed by its action, and on X11 F1 and F5, make a new report at once;
# the right key, by its action and on X11 by F2 and F6, changes nothing. On X11, typed text goes
# into the view and the next report wipes it.
# Usage: soft_keys.sh x11|wayland PROGRAM
. "$(dirname "$0")/app.sh"

battery 80
start main
expect_report "$FIRST_REPORT_ON_BATTERY_80"

# The right key leaves the report as it is, though the reading has changed. Input is taken in
# order: once the letter appended after the key is in, the key has been handled.
battery 60
atspi press "$APP" "Right soft key"
if [ "$BACKEND" = x11 ]; then
    keys F2 F6
fi
atspi append "$APP" q
expect_report "${FIRST_REPORT_ON_BATTERY_80}q"

atspi press "$APP" Refresh
expect_in_report " battery level : 60%"
expect_in_report " start level : 80%"

if [ "$BACKEND" = x11 ]; then
    for key in F1 F5; do
        percent=$([ "$key" = F1 ] && echo 61 || echo 62)
        battery "$percent"
        keys "$key"
        expect_in_report " battery level : $percent%"
    done

    type_text 'typed text'
    keys BackSpace BackSpace
    expect_in_report "developerstyped te"
    battery 63
    keys F1
    expect_in_report " battery level : 63%"
    atspi text "$APP" | grep -q typed && fail "typed text was not wiped by the report"
fi
close_window "$APP" "$TITLE"
expect_exit main 0
echo "soft keys on $BACKEND: ok"
